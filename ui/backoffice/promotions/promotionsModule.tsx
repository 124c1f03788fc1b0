// The "promotions" module: automatic offers.
import type { ModuleDescriptor } from "../../core/modules/contract";
import { promotionsCapabilities } from "./capabilities";
import { PromotionsScreen } from "./PromotionsScreen";

export const promotionsModule: ModuleDescriptor = {
  id: "promotions",
  opens: ["promotions"],
  screen: (context) => (
    <PromotionsScreen
      api={context.apiClient}
      organizationId={context.organization.id}
      canManage={promotionsCapabilities({ permissions: context.permissions, profile: context.profile, modules: context.modules }).manage}
    />
  ),
};
