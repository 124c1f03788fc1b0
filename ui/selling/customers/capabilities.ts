// What the customer screens may do.
import { capabilityHelpers, type CapabilityInputs } from "../../core/modules/capabilities";

export function customerCapabilities(inputs: CapabilityInputs) {
  const { has, feature } = capabilityHelpers(inputs);
  return {
    manage: has("customers.manage"),
    manageCredit: has("customer_credit.manage") && feature("customer_credit"),
    fiscalData: has("fiscal.issue"),
    manageLoyalty: has("loyalty.manage") && feature("loyalty"),
    viewCredit: has("customer_credit.view") && feature("customer_credit"),
    viewLoyalty: has("loyalty.view") && feature("loyalty"),
  };
}
