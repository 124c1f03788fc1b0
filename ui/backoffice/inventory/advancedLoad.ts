// The advanced panel's reads: warehouses, the variant options (every active product's detail,
// in parallel) and 100 inventory rows; then alerts, counts and lots in parallel.
import { parseInventoryRows, parseInventoryLots, parseStockAlerts, parseStockCounts } from "../../core/records/inventory";
import type { InventoryLot, InventoryRow, StockAlert, StockAlertStatus, StockCount } from "../../core/records/inventory";
import type { Warehouse } from "../../core/records/masterData";
import { variantOptions, type VariantOption } from "./advancedRules";
import type { InventoryApi } from "./inventoryWrites";

export interface AdvancedBase {
  warehouses: Warehouse[];
  options: VariantOption[];
  rows: InventoryRow[];
}

export async function loadAdvancedBase(api: InventoryApi, organizationId: string): Promise<AdvancedBase> {
  const [warehouses, summaries, inventory] = await Promise.all([
    api.listWarehouses(organizationId),
    api.listProducts(organizationId, { status: "active", limit: 100 }),
    api.listInventory(organizationId, { limit: 100 }),
  ]);
  const products = await Promise.all(summaries.data.map((summary) => api.getProduct(organizationId, summary.id)));
  return { warehouses, options: variantOptions(products), rows: parseInventoryRows(inventory.data) };
}

export interface AdvancedLists {
  alerts: StockAlert[];
  counts: StockCount[];
  lots: InventoryLot[];
}

export interface ListChoices {
  policyWarehouseId: string;
  alertStatus: StockAlertStatus | "";
  lotWarehouseId: string;
  lotVariantId: string;
  expiry: InventoryLot["expiryStatus"] | "";
  days: number;
  withCounts: boolean;
}

export async function loadAdvancedLists(api: InventoryApi, organizationId: string, c: ListChoices): Promise<AdvancedLists> {
  const [alerts, counts, lots] = await Promise.all([
    api.listStockAlerts(organizationId, {
      ...(c.policyWarehouseId ? { warehouseId: c.policyWarehouseId } : {}),
      ...(c.alertStatus ? { status: c.alertStatus } : {}),
      limit: 100,
    }),
    c.withCounts ? api.listStockCounts(organizationId, 100) : Promise.resolve({ data: [] }),
    api.listInventoryLots(organizationId, {
      ...(c.lotWarehouseId ? { warehouseId: c.lotWarehouseId } : {}),
      ...(c.lotVariantId ? { variantId: c.lotVariantId } : {}),
      ...(c.expiry ? { expiry: c.expiry } : {}),
      days: c.days,
      limit: 100,
    }),
  ]);
  return { alerts: parseStockAlerts(alerts), counts: parseStockCounts(counts), lots: parseInventoryLots(lots) };
}
