// Preparing the counter: the branch's active warehouses and registers, the
// active price lists, and the selections the sale starts with.
import type { PriceList, Register, Warehouse } from "../../core/records/masterData";

export const PREPARING = "Preparando catálogo, caja y almacén reales…";
export const PREPARE_FAILED = "No fue posible preparar el POS.";
export const POS_UNAVAILABLE = "POS no disponible";
export const NEEDS_WAREHOUSE_AND_PRICES = "La sucursal necesita un almacén y lista de precios activos.";

export interface PreparationApi {
  listWarehouses(organizationId: string): Promise<Warehouse[]>;
  listRegisters(organizationId: string): Promise<Register[]>;
  listPriceLists(organizationId: string): Promise<PriceList[]>;
}

export interface Preparation {
  warehouses: Warehouse[];
  registers: Register[];
  priceLists: PriceList[];
  warehouseId: string | null;
  registerId: string | null;
  priceListId: string | null;
}

export function prepared(branchId: string, warehouses: Warehouse[], registers: Register[], priceLists: PriceList[]): Preparation {
  const branchWarehouses = warehouses.filter((row) => row.branchId === branchId && row.status === "active");
  const branchRegisters = registers.filter((row) => row.branchId === branchId && row.status === "active");
  const activeLists = priceLists.filter((row) => row.status === "active");
  return {
    warehouses: branchWarehouses,
    registers: branchRegisters,
    priceLists: activeLists,
    warehouseId: (branchWarehouses.find((row) => row.isDefault) ?? branchWarehouses[0])?.id ?? null,
    registerId: branchRegisters[0]?.id ?? null,
    priceListId: (activeLists.find((row) => row.isDefault) ?? activeLists[0])?.id ?? null,
  };
}

/** The three lists are fetched together; any failure fails the preparation. */
export async function prepareCounter(api: PreparationApi, organizationId: string, branchId: string): Promise<Preparation> {
  const [warehouses, registers, priceLists] = await Promise.all([
    api.listWarehouses(organizationId),
    api.listRegisters(organizationId),
    api.listPriceLists(organizationId),
  ]);
  return prepared(branchId, warehouses, registers, priceLists);
}
