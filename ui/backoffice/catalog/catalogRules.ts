// Pure rules of the catalog list and detail: the list query, the words of the
// mode, row texts, stock sums in exact fixed point and the detail's texts.
import type { ProductFilter } from "../../core/api/catalog";
import { shortDateTime } from "../../core/format/shortDateTime";
import type { InventoryMovement } from "../../core/records/inventory";
import type { PriceList } from "../../core/records/masterData";
import type { Product, ProductSummary, ProductVariant } from "../../core/records/products";
import { variantTitleOrProduct } from "../../core/records/variantName";

export type CatalogMode = "products" | "services";
/** The list's `kind` filter: only service profiles split their catalog in two. */
export type KindFilter = "service" | "physical" | null;

export const LIST_LIMIT = 20;

export const STATUS_OPTIONS = [
  { value: "", label: "Todos" },
  { value: "active", label: "Activos" },
  { value: "inactive", label: "Inactivos" },
  { value: "archived", label: "Archivados" },
] as const;

export interface ListFilters {
  kind: KindFilter;
  /** The applied search (not the text being typed). */
  search: string;
  status: string;
}

/** The query of one page: only the parameters that are set. */
export function listQuery(filters: ListFilters, cursor: string | null): ProductFilter {
  const query: ProductFilter = { limit: LIST_LIMIT };
  if (filters.kind) query.kind = filters.kind;
  const search = filters.search.trim();
  if (search) query.search = search.slice(0, 160);
  if (filters.status) query.status = filters.status;
  if (cursor) query.cursor = cursor;
  return query;
}

/** Stable text of the filters: a change starts the pages again. */
export function filtersKey(filters: ListFilters): string {
  return JSON.stringify([filters.kind, filters.search.trim(), filters.status]);
}

export const nounOf = (mode: CatalogMode) => (mode === "services" ? "servicio" : "producto");
export const titleOf = (mode: CatalogMode) => (mode === "services" ? "Servicios" : "Productos");

export function footerText(count: number, mode: CatalogMode): string {
  const word = mode === "services" ? "elemento" : "producto";
  return `${count} ${count === 1 ? word : `${word}s`} en esta página`;
}

export function emptyTexts(mode: CatalogMode, filtered: boolean): { title: string; text: string } {
  if (filtered) return { title: "No encontramos resultados", text: "Prueba otra búsqueda o cambia los filtros." };
  return mode === "services"
    ? { title: "Todavía no tienes servicios", text: "Agrega tu primer servicio para configurar horarios y recibir citas." }
    : { title: "Todavía no tienes productos", text: "Agrega tu primer producto para comenzar a vender." };
}

export function rowSubtitle(row: Pick<ProductSummary, "primaryCode" | "categoryName" | "catalogKind">): string {
  return row.primaryCode || row.categoryName || (row.catalogKind === "service" ? "Servicio" : "Producto");
}

export const statusLabel = (status: string) => (status === "active" ? "Activo" : "Inactivo");

/**
 * The selected product stays if it is still on the page, else the first row.
 * A product just saved in the editor stays selected wherever it sorts.
 */
export function keptSelection(selectedId: string | null, rows: readonly { id: string }[], justSaved: string | null = null): string | null {
  if (justSaved) return justSaved;
  if (selectedId && rows.some((row) => row.id === selectedId)) return selectedId;
  return rows[0]?.id ?? null;
}

// ---- fixed point -------------------------------------------------------------

const SIGNED = /^\s*([+-]?)(\d+)(?:\.(\d{0,4})\d*)?\s*$/;

/** Signed decimal text to ten-thousandths; null when it is not a decimal. */
export function toUnits(text: string): bigint | null {
  const match = SIGNED.exec(text);
  if (!match) return null;
  const [, sign = "", whole = "0", fraction = ""] = match;
  const units = BigInt(whole) * 10_000n + BigInt(fraction.padEnd(4, "0"));
  return sign === "-" ? -units : units;
}

/** Ten-thousandths to text without trailing zeros, with a typographic minus. */
export function unitsText(units: bigint): string {
  const negative = units < 0n;
  const size = negative ? -units : units;
  const fraction = (size % 10_000n).toString().padStart(4, "0").replace(/0+$/, "");
  return `${negative ? "−" : ""}${size / 10_000n}${fraction ? `.${fraction}` : ""}`;
}

/** Exact sum of quantity texts ("12.5000" and "3" give "15.5"); unreadable texts count as nothing. */
export function stockSum(quantities: readonly string[]): string {
  return unitsText(quantities.reduce((sum, text) => sum + (toUnits(text) ?? 0n), 0n));
}

export interface TotalRow {
  productId: string;
  variantId: string;
  quantity: string;
}

/** The branch totals grouped per product; the list shows their sum. */
export function quantitiesByProduct(rows: readonly TotalRow[]): Map<string, string[]> {
  const byProduct = new Map<string, string[]>();
  for (const row of rows) byProduct.set(row.productId, [...(byProduct.get(row.productId) ?? []), row.quantity]);
  return byProduct;
}

// ---- detail ------------------------------------------------------------------

/** A simple product's only variant is titled `Default`: its name stands in. */
export const variantTitle = (variant: Pick<ProductVariant, "title">, productName: string) =>
  variantTitleOrProduct(variant.title, productName);

const plain = (text: string) =>
  text
    .normalize("NFD")
    .replace(/[\u0300-\u036f]/g, "")
    .trim()
    .toLowerCase();
const COLOUR = new Set(["color", "colour"]);
const SIZE = new Set(["talla", "size", "tamano"]);

export function combinationsTabTitle(product: Pick<Product, "options" | "variants">, mode: CatalogMode): string {
  const names = product.options.map((option) => plain(option.name));
  const colourAndSize = names.length === 2 && names.some((name) => COLOUR.has(name)) && names.some((name) => SIZE.has(name));
  const title = mode === "services" ? "Modalidades" : colourAndSize ? "Colores y tallas" : "Combinaciones";
  return `${title} (${product.variants.length})`;
}

/** The first variant's amount in the default price list, else its first amount. */
export function headerPrice(product: Pick<Product, "variants">, priceLists: readonly Pick<PriceList, "id" | "isDefault">[]): string | null {
  const prices = product.variants[0]?.prices ?? [];
  const defaultList = priceLists.find((list) => list.isDefault)?.id;
  return (prices.find((price) => price.priceListId === defaultList) ?? prices[0])?.amount ?? null;
}

export function internalCode(product: Pick<Product, "variants">): string {
  return product.variants[0]?.codes.find((code) => code.codeType === "internal")?.code ?? "—";
}

export const HISTORY_KEPT = 30;

/** Every variant's movements merged, newest first, the latest 30. */
export function mergedHistory(lists: readonly (readonly InventoryMovement[])[]): InventoryMovement[] {
  return lists
    .flat()
    .sort((a, b) => (a.createdAt < b.createdAt ? 1 : a.createdAt > b.createdAt ? -1 : 0))
    .slice(0, HISTORY_KEPT);
}

/** Local date and time of a movement. */
export function localDateTime(iso: string): string {
  return shortDateTime(iso, iso);
}

/** Signed quantity as shown in the history ("+3", "−1.5"). */
export function signedQuantity(text: string): string {
  const units = toUnits(text);
  if (units === null) return text;
  return units > 0n ? `+${unitsText(units)}` : unitsText(units);
}
