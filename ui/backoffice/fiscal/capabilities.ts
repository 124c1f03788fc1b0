// What the invoicing screens and slots may do.
import { capabilityHelpers, type CapabilityInputs } from "../../core/modules/capabilities";

export function fiscalCapabilities(inputs: CapabilityInputs) {
  const { has, feature } = capabilityHelpers(inputs);
  return {
    viewSettings: has("fiscal.view") || has("fiscal.manage"),
    manageSettings: has("fiscal.manage"),
    productSection: has("fiscal.view") && has("fiscal.manage") && feature("mexico_fiscal"),
    issue: has("fiscal.issue"),
    cancel: has("fiscal.cancel"),
    download: has("fiscal.download"),
  };
}
export type FiscalCapabilities = ReturnType<typeof fiscalCapabilities>;
