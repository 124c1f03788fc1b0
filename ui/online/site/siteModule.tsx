// The public web site editor, shown as the settings tab "Sitio web".
import type { ModuleDescriptor } from "../../core/modules/contract";
import { siteCapabilities } from "./capabilities";
import { SiteEditor } from "./SiteEditor";

export const siteModule: ModuleDescriptor = {
  id: "site",
  settingsTabs: {
    site: (context) => {
      const can = siteCapabilities(context);
      return (
        <SiteEditor
          apiClient={context.apiClient}
          organizationId={context.organization.id}
          siteUrl={context.siteUrl}
          canManage={can.manage}
          canManageShop={can.manageShop}
        />
      );
    },
  },
};
