// What the catalog may do.
import { capabilityHelpers, type CapabilityInputs } from "../../core/modules/capabilities";
import { isServiceType } from "../../core/modules/businessTypes";

/** `moduleId` is `products` or `physical-products`. */
export type CatalogCapabilities = ReturnType<typeof catalogCapabilities>;

export function catalogCapabilities(inputs: CapabilityInputs, moduleId: string) {
  const { has, feature, inList } = capabilityHelpers(inputs);
  const service = isServiceType(inputs.profile.profileKey);
  return {
    adjustInventory: has("inventory.adjust"),
    createSale: inList("pos"),
    manage: has("products.manage"),
    brands: has("brands.manage"),
    categories: has("categories.manage"),
    fiscalData: has("fiscal.view") && has("fiscal.manage") && feature("mexico_fiscal"),
    priceRules: inList("pricing_rules") && has("pricing_rules.manage"),
    prices: has("prices.manage"),
    webShop: has("shop.manage"),
    printLabels: inList("labels"),
    viewInventory: has("inventory.view"),
    mode: service ? (moduleId === "physical-products" ? ("products" as const) : ("services" as const)) : ("products" as const),
    /** The list's kind filter: a service profile splits its catalog, every other shows one list. */
    kind: service ? (moduleId === "physical-products" ? ("physical" as const) : ("service" as const)) : null,
  };
}
