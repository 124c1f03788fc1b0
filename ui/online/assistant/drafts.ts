// How a product draft reads and when it may be confirmed.
import type { ProductDraft } from "../../core/records/help";

const ZERO = /^0*(?:\.0*)?$/;

/** "2.0000" → "2"; "1.5000" → "1.5". */
export function plainQuantity(text: string): string {
  return text.includes(".") ? text.replace(/\.?0+$/, "") || "0" : text;
}

export const taxText = (d: ProductDraft) =>
  `IVA: ${d.taxRate === "0.1600" ? "16%" : d.taxRate === "0.0800" ? "8%" : "0%"} ${d.taxIncluded ? "incluido" : "no incluido"}`;

/** "Colores: … Tallas: … Existencia: <n> por variante." (each list only when present). */
export function draftFacts(d: ProductDraft): string {
  const parts: string[] = [];
  if (d.colors.length > 0) parts.push(`Colores: ${d.colors.join(", ")}.`);
  if (d.sizes.length > 0) parts.push(`Tallas: ${d.sizes.join(", ")}.`);
  parts.push(`Existencia: ${plainQuantity(d.quantityPerVariant ?? "0")} por variante.`);
  return parts.join(" ");
}

/** Stock per variant set and not zero: the product needs a warehouse. */
export const needsWarehouse = (d: ProductDraft) => d.quantityPerVariant !== null && !ZERO.test(d.quantityPerVariant);

export const isExpired = (d: ProductDraft, now: number) => d.expiresAt <= now;

export function canCreate(d: ProductDraft, state: { busy: boolean; expired: boolean; canImport: boolean; warehouseId: string }): boolean {
  return !state.busy && !state.expired && state.canImport && (!needsWarehouse(d) || state.warehouseId !== "");
}

export const createdText = (name: string, variants: number) =>
  `Producto creado: ${name}. ${variants} ${variants === 1 ? "variante" : "variantes"}.`;

interface WarehouseChoice {
  id: string;
  branchId: string;
  status: string;
  isDefault: boolean;
}

/** The branch's active warehouses, and the one preselected: the default, else the first. */
export function branchWarehouses<W extends WarehouseChoice>(all: readonly W[], branchId: string): { options: W[]; preselected: string } {
  const options = all.filter((w) => w.branchId === branchId && w.status === "active");
  return { options, preselected: (options.find((w) => w.isDefault) ?? options[0])?.id ?? "" };
}
