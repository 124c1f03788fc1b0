// Branch master data: registers, warehouses, price lists, units, categories, brands.
import { z } from "zod";
import { Identifier, Integer, parseRecord, RecordStatus } from "./common";

export const Register = z.object({
  id: Identifier,
  organizationId: Identifier,
  branchId: Identifier,
  name: z.string(),
  code: z.string(),
  status: RecordStatus,
});
export type Register = z.infer<typeof Register>;

export const Warehouse = z.object({
  id: Identifier,
  branchId: Identifier,
  name: z.string(),
  code: z.string(),
  status: RecordStatus,
  isDefault: z.boolean(),
});
export type Warehouse = z.infer<typeof Warehouse>;

/** The warehouse as stock rows carry it (no default mark). */
export const WarehouseRef = Warehouse.omit({ isDefault: true });
export type WarehouseRef = z.infer<typeof WarehouseRef>;

export const PriceList = z.object({
  id: Identifier,
  organizationId: Identifier,
  name: z.string(),
  code: z.string(),
  isDefault: z.boolean(),
  status: RecordStatus,
});
export type PriceList = z.infer<typeof PriceList>;

export const Unit = z.object({
  id: Identifier,
  organizationId: Identifier,
  code: z.string(),
  name: z.string(),
  symbol: z.string(),
  allowsFractionalQuantity: z.boolean(),
  status: RecordStatus,
});
export type Unit = z.infer<typeof Unit>;

export const Category = z.object({
  id: Identifier,
  organizationId: Identifier,
  name: z.string(),
  parentId: Identifier.nullable(),
  status: RecordStatus,
  sortOrder: Integer,
});
export type Category = z.infer<typeof Category>;

export const Brand = z.object({
  id: Identifier,
  organizationId: Identifier,
  name: z.string(),
  status: RecordStatus,
});
export type Brand = z.infer<typeof Brand>;

export const parseRegister = (value: unknown): Register => parseRecord(Register, value);
export const parseWarehouse = (value: unknown): Warehouse => parseRecord(Warehouse, value);
export const parseWarehouseRef = (value: unknown): WarehouseRef => parseRecord(WarehouseRef, value);
export const parsePriceList = (value: unknown): PriceList => parseRecord(PriceList, value);
export const parseUnit = (value: unknown): Unit => parseRecord(Unit, value);
export const parseCategory = (value: unknown): Category => parseRecord(Category, value);
export const parseBrand = (value: unknown): Brand => parseRecord(Brand, value);
