// What the layaway screens may do.
import { capabilityHelpers, type CapabilityInputs } from "../../core/modules/capabilities";

export function layawayCapabilities(inputs: CapabilityInputs) {
  const { has } = capabilityHelpers(inputs);
  return {
    create: has("layaway.create"),
    pay: has("layaway.pay"),
    cancel: has("layaway.cancel"),
    complete: has("layaway.complete"),
  };
}

export type LayawayCapabilities = ReturnType<typeof layawayCapabilities>;
