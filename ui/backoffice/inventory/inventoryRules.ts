// The inventory screen's rules: fixed-point previews, what each dialog may send and its body,
// the code lookup's message, and the labels of rows and movements.
import type { InventoryMovement, InventoryRow, MovementType } from "../../core/records/inventory";
import { MOVEMENT_LABELS } from "../../core/records/inventory";
import type { Warehouse } from "../../core/records/masterData";

const SCALE = 10_000n;
const READABLE = /^(\d+)(?:\.(\d*))?$|^\.(\d+)$/;

/** A quantity as ten-thousandths: digits, then the decimals padded or cut to four; null when unreadable. */
export function readQuantity(text: string): bigint | null {
  const match = READABLE.exec(text.trim());
  if (!match) return null;
  const whole = match[1] ?? "0";
  const fraction = (match[2] ?? match[3] ?? "").slice(0, 4).padEnd(4, "0");
  return BigInt(whole) * SCALE + BigInt(fraction);
}

/** Ten-thousandths as text with exactly four decimals, with a sign when negative. */
export function quantityText(value: bigint): string {
  const negative = value < 0n;
  const size = negative ? -value : value;
  return `${negative ? "-" : ""}${size / SCALE}.${(size % SCALE).toString().padStart(4, "0")}`;
}

/** A quantity as shown: a trailing ".0000" dropped, then the trailing zeros of the decimals (12.5000 → 12.5). */
export function shownQuantity(text: string): string {
  if (!text.includes(".")) return text;
  return text.replace(/0+$/, "").replace(/\.$/, "");
}

export type Direction = "in" | "out";

export interface MovementPreview {
  current: string;
  /** "+3" or "−2.5" (the typographic minus for an outflow). */
  movement: string;
  result: string;
  negative: boolean;
}

/** Current ± entered; an unreadable entry leaves the current value. */
export function movementPreview(current: string, entered: string, direction: Direction): MovementPreview {
  const base = readQuantity(current) ?? 0n;
  const amount = readQuantity(entered);
  const sign = direction === "in" ? "+" : "−";
  const result = amount === null ? base : direction === "in" ? base + amount : base - amount;
  return {
    current: shownQuantity(quantityText(base)),
    movement: `${sign}${amount === null ? "0" : shownQuantity(quantityText(amount))}`,
    result: quantityText(result),
    negative: result < 0n,
  };
}

export const REASONS = [
  { value: "count_correction", label: "Corrección de conteo" },
  { value: "damage", label: "Daño / merma" },
  { value: "loss", label: "Pérdida" },
  { value: "found", label: "Producto encontrado" },
  { value: "other", label: "Otra razón" },
] as const;
export type ReasonCode = (typeof REASONS)[number]["value"];

export const REASON_LABELS: Record<string, string> = {
  opening: "Inventario inicial",
  count_correction: "Corrección de conteo",
  damage: "Daño o merma",
  loss: "Pérdida",
  found: "Producto encontrado",
  other: "Otra razón",
  transfer: "Transferencia",
  sale: "Venta",
  purchase: "Compra",
};

export interface MovementForm {
  kind: "opening" | "adjustment";
  direction: Direction;
  quantity: string;
  reason: ReasonCode;
  note: string;
}

export const newMovementForm = (kind: MovementForm["kind"]): MovementForm => ({
  kind,
  direction: "in",
  quantity: "",
  reason: "count_correction",
  note: "",
});

/** "Confirmar movimiento" needs a quantity and a result not below zero. */
export function canConfirmMovement(form: MovementForm, current: string): boolean {
  if (form.quantity.trim() === "") return false;
  return !movementPreview(current, form.quantity, form.kind === "opening" ? "in" : form.direction).negative;
}

/** The request without its operation id (the id follows this content). */
export function movementRequest(form: MovementForm, row: InventoryRow) {
  const note = form.note.trim();
  const base = { warehouseId: row.warehouse.id, variantId: row.variantId, quantity: form.quantity.trim(), ...(note ? { note } : {}) };
  return form.kind === "opening" ? base : { ...base, direction: form.direction, reasonCode: form.reason };
}

const TRANSFER_QUANTITY = /^\d+(?:\.\d{1,4})?$/;

/** A transfer goes with a destination and a quantity that is well formed, not zero and within the available stock. */
export function canTransfer(destinationId: string, quantity: string, available: string): boolean {
  const text = quantity.trim();
  if (!destinationId || !TRANSFER_QUANTITY.test(text) || !/[1-9]/.test(text) || text === "0") return false;
  const amount = readQuantity(text);
  const limit = readQuantity(available);
  return amount !== null && limit !== null && limit - amount >= 0n;
}

export function transferRequest(row: InventoryRow, destinationId: string, quantity: string, note: string) {
  const trimmed = note.trim();
  return {
    sourceWarehouseId: row.warehouse.id,
    destinationWarehouseId: destinationId,
    lines: [{ variantId: row.variantId, quantity: quantity.trim() }],
    ...(trimmed ? { note: trimmed } : {}),
  };
}

export const LOOKUP_TEXT = {
  empty: "Escribe o escanea un código.",
  none: "No encontramos este código.",
  many: "Este código corresponde a más de un producto. Revisa sus códigos.",
  one: "Producto encontrado ✓ · Elige Ajustar stock para registrar un movimiento.",
  failed: "No pudimos buscar el código. Revisa tu conexión.",
} as const;

/** The message of an exact-code search, from the distinct variants it found. */
export function lookupMessage(rows: readonly Pick<InventoryRow, "variantId">[]): string {
  const variants = new Set(rows.map((row) => row.variantId)).size;
  return variants === 0 ? LOOKUP_TEXT.none : variants > 1 ? LOOKUP_TEXT.many : LOOKUP_TEXT.one;
}

export interface ListQuery {
  search: string;
  /** The submitted code when the last search was a code lookup. */
  exactCode: string | null;
  warehouseId: string;
}

/** The query members of one list load (only those set). */
export function listFilter(query: ListQuery, cursor: string | null, limit = 30): Record<string, string | number> {
  return {
    limit,
    ...(query.warehouseId ? { warehouseId: query.warehouseId } : {}),
    ...(query.exactCode !== null ? { exactCode: query.exactCode } : query.search.trim() ? { search: query.search.trim() } : {}),
    ...(cursor ? { cursor } : {}),
  };
}

export const variantLabel = (title: string): string => (title === "Default" ? "Única" : title);
export const warehouseLabel = (w: Pick<Warehouse, "name" | "code">): string => `${w.name} · ${w.code}`;
export const activeWarehouses = (all: readonly Warehouse[]): Warehouse[] => all.filter((w) => w.status === "active");

/** "Carga inicial" is offered only on a row with exactly no stock. */
export const offersOpening = (row: Pick<InventoryRow, "quantity">): boolean => row.quantity === "0.0000";

export interface HistoryEntry {
  when: string;
  type: string;
  delta: string;
  balance: string;
  who: string;
}

const WHEN = new Intl.DateTimeFormat("es-MX", { dateStyle: "medium", timeStyle: "short" });

export function historyEntry(movement: InventoryMovement): HistoryEntry {
  const type = MOVEMENT_LABELS[movement.type as MovementType];
  const reason = movement.reasonCode ? (REASON_LABELS[movement.reasonCode] ?? movement.reasonCode) : null;
  const delta = shownQuantity(movement.quantityDelta);
  return {
    when: WHEN.format(new Date(movement.createdAt)),
    type,
    delta: delta.startsWith("-") ? delta : `+${delta}`,
    balance: `Saldo ${shownQuantity(movement.resultingQuantity)}`,
    who: `${reason && reason !== type ? `${reason} · ` : ""}${movement.performedByName ?? ""}`,
  };
}
