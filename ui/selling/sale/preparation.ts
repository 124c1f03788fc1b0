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

const branchWarehouses = (branchId: string, rows: Warehouse[]) =>
  rows.filter((row) => row.branchId === branchId && row.status === "active");
const branchRegisters = (branchId: string, rows: Register[]) => rows.filter((row) => row.branchId === branchId && row.status === "active");
const activeLists = (rows: PriceList[]) => rows.filter((row) => row.status === "active");

/** The default warehouse of the branch, else its first. */
export const startWarehouse = (branchId: string, warehouses: Warehouse[]): string | null => {
  const rows = branchWarehouses(branchId, warehouses);
  return (rows.find((row) => row.isDefault) ?? rows[0])?.id ?? null;
};
/** The first register of the branch: a register is selected from the start when the branch has one. */
export const startRegister = (branchId: string, registers: Register[]): string | null =>
  branchRegisters(branchId, registers)[0]?.id ?? null;
/** The default price list, else the first. */
export const startPriceList = (priceLists: PriceList[]): string | null => {
  const rows = activeLists(priceLists);
  return (rows.find((row) => row.isDefault) ?? rows[0])?.id ?? null;
};

export function prepared(branchId: string, warehouses: Warehouse[], registers: Register[], priceLists: PriceList[]): Preparation {
  return {
    warehouses: branchWarehouses(branchId, warehouses),
    registers: branchRegisters(branchId, registers),
    priceLists: activeLists(priceLists),
    warehouseId: startWarehouse(branchId, warehouses),
    registerId: startRegister(branchId, registers),
    priceListId: startPriceList(priceLists),
  };
}
