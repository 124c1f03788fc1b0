// What the site editor may do.
import { capabilityHelpers, type CapabilityInputs } from "../../core/modules/capabilities";

export function siteCapabilities(inputs: CapabilityInputs) {
  const { has } = capabilityHelpers(inputs);
  return { manage: has("public_site.manage"), manageShop: has("shop.manage") };
}
