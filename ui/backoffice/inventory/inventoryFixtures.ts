// Records for the inventory tests.
import type { InventoryRow } from "../../core/records/inventory";
import type { Warehouse } from "../../core/records/masterData";

export const W1 = "3c4d5e6f-7a8b-4c3d-ae4f-5a6b7c8d9e0f";
export const W2 = "4c4d5e6f-7a8b-4c3d-ae4f-5a6b7c8d9e0f";
export const BRANCH = "1a2b3c4d-5e6f-4a1b-8c2d-3e4f5a6b7c8d";
export const VARIANT = "6f7a8b9c-0d1e-4f6a-9b7c-8d9e0f1a2b3c";
export const PRODUCT = "7a7a8b9c-0d1e-4f6a-9b7c-8d9e0f1a2b3c";

export function warehouseRecord(id: string, name: string, code: string, overrides: Partial<Warehouse> = {}): Warehouse {
  return { id, branchId: BRANCH, name, code, status: "active", isDefault: id === W1, ...overrides };
}

export function inventoryRow(overrides: Partial<InventoryRow> = {}): InventoryRow {
  return {
    warehouse: { id: W1, branchId: BRANCH, name: "Bodega Centro", code: "BOD-CEN", status: "active" },
    productId: PRODUCT,
    productName: "Café soluble 200 g",
    variantId: VARIANT,
    variantTitle: "Default",
    variantStatus: "active",
    trackLots: false,
    primaryCode: "7501055300075",
    quantity: "12.0000",
    reservedQuantity: "0.0000",
    availableQuantity: "12.0000",
    ...overrides,
  };
}
