// The "purchases" module, also opened on its suppliers tab as "suppliers".
import type { ModuleDescriptor } from "../../core/modules/contract";
import { purchaseCapabilities } from "./capabilities";
import { PurchasesScreen } from "./PurchasesScreen";

export const purchasesModule: ModuleDescriptor = {
  id: "purchases",
  opens: ["purchases", "suppliers"],
  screen: (context) => (
    <PurchasesScreen
      key={context.moduleId}
      api={context.apiClient}
      organization={context.organization}
      branchId={context.branch.id}
      can={purchaseCapabilities({ permissions: context.permissions, profile: context.profile, modules: context.modules }, context.moduleId)}
    />
  ),
};
