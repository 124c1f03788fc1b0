// The quick stock adjustment of the product detail: what it shows before
// registering, when it may register, and the body it sends.
import type { InventoryRow } from "../../core/records/inventory";
import type { Warehouse } from "../../core/records/masterData";
import { PositiveQuantity } from "../../core/records/common";
import type { ProductVariant } from "../../core/records/products";
import { toUnits, unitsText } from "./catalogRules";

export type Direction = "in" | "out";

export interface AdjustmentForm {
  variantId: string;
  warehouseId: string;
  direction: Direction;
  quantity: string;
  note: string;
}

export const NO_BALANCE = "Sin saldo consultado";
export const CHECKED_LATER = "Se validará al registrar";

/** Preset: the only active variant, the branch's default warehouse (else the first). */
export function newAdjustment(
  variants: readonly Pick<ProductVariant, "id" | "status">[],
  warehouses: readonly Warehouse[],
): AdjustmentForm {
  const active = variants.filter((variant) => variant.status === "active");
  const warehouse = warehouses.find((candidate) => candidate.isDefault) ?? warehouses[0];
  return {
    variantId: active.length === 1 && active[0] ? active[0].id : "",
    warehouseId: warehouse?.id ?? "",
    direction: "in",
    quantity: "",
    note: "",
  };
}

/** Physical stock of the variant in the warehouse from the loaded rows; null when none was read. */
export function currentQuantity(rows: readonly InventoryRow[], variantId: string, warehouseId: string): string | null {
  return rows.find((row) => row.variantId === variantId && row.warehouse.id === warehouseId)?.quantity ?? null;
}

export interface AdjustmentPreview {
  /** "Movimiento: +3 · Resultante: 5.5", or the note that the service will check it. */
  line: string;
  /** The result would leave stock below zero. */
  negative: boolean;
}

export function adjustmentPreview(form: AdjustmentForm, current: string | null): AdjustmentPreview {
  const quantity = toUnits(form.quantity) ?? 0n;
  const sign = form.direction === "in" ? "+" : "−";
  const base = current === null ? null : toUnits(current);
  if (base === null) return { line: `Movimiento: ${sign}${unitsText(quantity)} · Resultante: ${CHECKED_LATER}`, negative: false };
  const result = form.direction === "in" ? base + quantity : base - quantity;
  return { line: `Movimiento: ${sign}${unitsText(quantity)} · Resultante: ${unitsText(result)}`, negative: result < 0n };
}

/** "Registrar movimiento" is offered with a variant, a warehouse, a quantity and a result not below zero. */
export function canRegister(form: AdjustmentForm, current: string | null): boolean {
  if (!form.variantId || !form.warehouseId || form.quantity.trim() === "") return false;
  return !adjustmentPreview(form, current).negative;
}

/** Why the quantity cannot be sent, in the service's words; null when it can. */
export function quantityProblem(quantity: string): string | null {
  const checked = PositiveQuantity.safeParse(quantity);
  return checked.success ? null : (checked.error.issues[0]?.message ?? "Usa una cantidad positiva con máximo 4 decimales.");
}

/** The adjustment without its operation id: the id follows this content. */
export function adjustmentRequest(form: AdjustmentForm) {
  const note = form.note.trim();
  return {
    warehouseId: form.warehouseId,
    variantId: form.variantId,
    direction: form.direction,
    quantity: form.quantity.trim(),
    reasonCode: "count_correction" as const,
    ...(note ? { note } : {}),
  };
}
