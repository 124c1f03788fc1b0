// What the web-order screen may do.
import { capabilityHelpers, type CapabilityInputs } from "../../core/modules/capabilities";

export function webOrderCapabilities(inputs: CapabilityInputs) {
  return { collect: capabilityHelpers(inputs).has("sales.create") };
}
