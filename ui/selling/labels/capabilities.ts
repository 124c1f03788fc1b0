// What the label screen may do.
import { capabilityHelpers, type CapabilityInputs } from "../../core/modules/capabilities";

export function labelCapabilities(inputs: CapabilityInputs) {
  const { has } = capabilityHelpers(inputs);
  return { manageProducts: has("products.manage"), manageTemplates: has("labels.manage_templates") };
}

export type LabelCapabilities = ReturnType<typeof labelCapabilities>;
