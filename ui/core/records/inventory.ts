// Inventory rows and movements as the stock reads answer them.
import { z } from "zod";
import { DecimalText, Identifier, parseRecord, RecordStatus, Timestamp } from "./common";
import { WarehouseRef } from "./masterData";

export const InventoryRow = z.object({
  warehouse: WarehouseRef,
  productId: Identifier,
  productName: z.string(),
  variantId: Identifier,
  variantTitle: z.string(),
  variantStatus: RecordStatus,
  trackLots: z.boolean(),
  primaryCode: z.string().nullable(),
  quantity: DecimalText,
  reservedQuantity: DecimalText,
  availableQuantity: DecimalText,
});
export type InventoryRow = z.infer<typeof InventoryRow>;

export const MovementType = z.enum(["opening", "adjustment_in", "adjustment_out", "transfer_in", "transfer_out", "sale", "purchase"]);
export type MovementType = z.infer<typeof MovementType>;

export const InventoryMovement = z.object({
  id: Identifier,
  operationId: Identifier.nullable().optional(),
  warehouseId: Identifier,
  warehouseName: z.string(),
  variantId: Identifier,
  productName: z.string(),
  variantTitle: z.string(),
  type: MovementType,
  quantityDelta: DecimalText,
  resultingQuantity: DecimalText,
  reasonCode: z.string().nullable().optional(),
  note: z.string().nullable().optional(),
  performedByName: z.string().nullable().optional(),
  createdAt: Timestamp,
});
export type InventoryMovement = z.infer<typeof InventoryMovement>;

/** One branch's stock per variant, summed over its warehouses. */
export const InventoryTotals = z.object({
  data: z.array(z.object({ productId: Identifier, variantId: Identifier, quantity: DecimalText })),
});
export type InventoryTotals = z.infer<typeof InventoryTotals>;

export const parseInventoryRows = (value: unknown): InventoryRow[] => parseRecord(z.array(InventoryRow), value);
export const parseInventoryMovements = (value: unknown): InventoryMovement[] => parseRecord(z.array(InventoryMovement), value);
export const parseInventoryTotals = (value: unknown): InventoryTotals => parseRecord(InventoryTotals, value);

export const MOVEMENT_LABELS: Record<MovementType, string> = {
  opening: "Carga inicial",
  adjustment_in: "Entrada",
  adjustment_out: "Salida",
  transfer_in: "Transferencia recibida",
  transfer_out: "Transferencia enviada",
  sale: "Venta",
  purchase: "Compra",
};

export const StockAlertStatus = z.enum(["normal", "low", "reorder", "out_of_stock", "overstock"]);
export type StockAlertStatus = z.infer<typeof StockAlertStatus>;

export const StockAlert = z.object({
  warehouseId: Identifier,
  warehouseName: z.string(),
  variantId: Identifier,
  productName: z.string(),
  variantTitle: z.string(),
  status: StockAlertStatus,
  currentStock: DecimalText,
  suggestedReorder: DecimalText.nullable(),
});
export type StockAlert = z.infer<typeof StockAlert>;

export const StockCountLine = z.object({
  id: Identifier,
  variantId: Identifier,
  productName: z.string(),
  variantTitle: z.string(),
  primaryCode: z.string().nullable(),
  expectedQuantity: DecimalText.nullable(),
  countedQuantity: DecimalText.nullable(),
  difference: z.string().nullable(),
});
export type StockCountLine = z.infer<typeof StockCountLine>;

export const StockCount = z.object({
  id: Identifier,
  warehouseName: z.string(),
  mode: z.enum(["normal", "blind"]),
  status: z.enum(["draft", "counting", "completed", "cancelled"]),
  lines: z.array(StockCountLine),
});
export type StockCount = z.infer<typeof StockCount>;

export const InventoryLot = z.object({
  id: Identifier,
  lotCode: z.string(),
  variantId: Identifier,
  productName: z.string(),
  warehouseId: Identifier,
  warehouseName: z.string(),
  acquiredAt: Timestamp,
  supplierName: z.string().nullable(),
  expiryStatus: z.enum(["expired", "expiring_soon", "valid"]),
  quantity: DecimalText,
  received: DecimalText,
  sold: DecimalText,
  transferredOut: DecimalText,
  adjusted: z.string(),
});
export type InventoryLot = z.infer<typeof InventoryLot>;

const DataOf = <S extends z.ZodType>(row: S) => z.object({ data: z.array(row) });
export const parseStockAlerts = (value: unknown): StockAlert[] => parseRecord(DataOf(StockAlert), value).data;
export const parseStockCounts = (value: unknown): StockCount[] => parseRecord(DataOf(StockCount), value).data;
export const parseStockCount = (value: unknown): StockCount => parseRecord(StockCount, value);
export const parseInventoryLots = (value: unknown): InventoryLot[] => parseRecord(DataOf(InventoryLot), value).data;
