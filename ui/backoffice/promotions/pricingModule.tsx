// The "pricing_rules" module ("Mayoreo y precios") and the panels the
// promotions area puts in the product editor.
import type { ModuleDescriptor, ModuleScreenContext } from "../../core/modules/contract";
import type { ProductEditorPanels } from "../product-editor/productEditorSlot";
import { pricingCapabilities } from "./capabilities";
import { PricingRulesScreen } from "./PricingRulesScreen";
import { ProductConditionsPanel } from "./ProductConditionsPanel";
import { ProductWholesaleSection } from "./ProductWholesaleSection";

const capabilitiesOf = (context: ModuleScreenContext) =>
  pricingCapabilities({ permissions: context.permissions, profile: context.profile, modules: context.modules });

export const pricingModule: ModuleDescriptor = {
  id: "pricing_rules",
  opens: ["pricing_rules"],
  screen: (context) => (
    <PricingRulesScreen
      api={context.apiClient}
      organizationId={context.organization.id}
      can={capabilitiesOf(context)}
      onNavigate={context.onNavigate}
    />
  ),
};

/** "Precio mayoreo" and "Condiciones de precio" of the product editor. */
export const pricingEditorPanels: Pick<ProductEditorPanels, "wholesale" | "priceConditions"> = {
  wholesale: (context) => (panel) => (
    <ProductWholesaleSection api={context.apiClient} currency={context.organization.currency} {...panel} />
  ),
  priceConditions: (context) => (panel) => {
    const can = capabilitiesOf(context);
    return (
      <ProductConditionsPanel
        api={context.apiClient}
        can={{ manageRules: can.manageRules, manageDiscounts: can.manageDiscounts, manageLists: can.managePriceLists }}
        {...panel}
      />
    );
  },
};
