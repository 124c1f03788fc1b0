// What the inventory screen may do.
import { capabilityHelpers, type CapabilityInputs } from "../../core/modules/capabilities";

export function inventoryCapabilities(inputs: CapabilityInputs) {
  const { has, feature } = capabilityHelpers(inputs);
  return {
    adjust: has("inventory.adjust"),
    count: has("inventory.count"),
    lots: has("inventory.manage_lots") && feature("advanced_inventory"),
    stockPolicies: has("inventory.manage_stock_policy") && feature("advanced_inventory"),
    viewExpectedCounts: has("inventory.count.view_expected"),
    transfer: has("inventory.transfer"),
  };
}

export type InventoryCapabilities = ReturnType<typeof inventoryCapabilities>;
