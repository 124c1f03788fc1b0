// The "layaways" module: goods reserved against instalments.
import type { ModuleDescriptor } from "../../core/modules/contract";
import { layawayCapabilities } from "./capabilities";
import { LayawaysScreen } from "./LayawaysScreen";

export const layawaysModule: ModuleDescriptor = {
  id: "layaways",
  opens: ["layaways"],
  screen: (context) => (
    <LayawaysScreen
      apiClient={context.apiClient}
      organizationId={context.organization.id}
      branchId={context.branch.id}
      can={layawayCapabilities({ permissions: context.permissions, profile: context.profile, modules: context.modules })}
    />
  ),
};
