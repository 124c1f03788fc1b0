// What the purchases and suppliers screen may do.
import { capabilityHelpers, type CapabilityInputs } from "../../core/modules/capabilities";

/** `moduleId` is `purchases` or `suppliers` (the same screen opened on suppliers). */
export function purchaseCapabilities(inputs: CapabilityInputs, moduleId: string) {
  const { has, feature } = capabilityHelpers(inputs);
  return {
    managePurchases: has("purchases.manage"),
    manageSuppliers: has("suppliers.manage") && feature("suppliers"),
    pay: has("accounts_payable.pay") && feature("payables"),
    receive: has("purchases.receive"),
    viewCosts: has("costs.view"),
    viewPayables: has("accounts_payable.view") && feature("payables"),
    openOnSuppliers: moduleId === "suppliers",
  };
}
