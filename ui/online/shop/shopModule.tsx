// The online shop's settings tabs: "Tienda en línea" and "Colecciones web".
import type { ModuleDescriptor } from "../../core/modules/contract";
import { CollectionsTab } from "./CollectionsTab";
import { ShopSettingsTab } from "./ShopSettingsTab";

export const shopModule: ModuleDescriptor = {
  id: "shop",
  settingsTabs: {
    shop: (context) => <ShopSettingsTab apiClient={context.apiClient} organizationId={context.organization.id} siteUrl={context.siteUrl} />,
    collections: (context) => <CollectionsTab apiClient={context.apiClient} organizationId={context.organization.id} />,
  },
};
