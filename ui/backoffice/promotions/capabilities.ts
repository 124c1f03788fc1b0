// What the promotions and price-rule screens may do.
import { capabilityHelpers, type CapabilityInputs } from "../../core/modules/capabilities";

export function promotionsCapabilities(inputs: CapabilityInputs) {
  return { manage: capabilityHelpers(inputs).has("promotions.manage") };
}

export function pricingCapabilities(inputs: CapabilityInputs) {
  const { has, inList } = capabilityHelpers(inputs);
  return {
    viewDiscounts: has("promotions.view"),
    manageDiscounts: has("promotions.manage"),
    manageRules: has("pricing_rules.manage"),
    managePriceLists: has("prices.manage"),
    openProducts: inList("products"),
  };
}
