// The choices of the advanced-condition dialog: product options from the
// service's pages, variants of those products, categories and brands, the
// local pages of 24 and the navigation between server and local pages.
import type { Brand, Category } from "../../core/records/masterData";
import type { Product, ProductSummary } from "../../core/records/products";
import type { PriceTargetType } from "../../core/records/promotions";
import { productAndVariant } from "../../core/records/variantName";
import {
  canGoBack,
  canGoForward,
  cursorPagesReducer,
  initialCursorPages,
  pageNumber,
  type CursorAction,
  type CursorPages,
} from "../../core/requests/cursorPaging";
import { amountInputDisplay as moneyForm } from "../../core/decimal";

export const PAGE_SIZE = 24;

export interface ConditionOption {
  targetType: PriceTargetType;
  targetId: string;
  label: string;
  /** The line under the label (code, category and price of a product). */
  detail?: string;
  /** The product behind a variant option. */
  productId?: string;
  /** Extra texts the search matches (a variant's codes). */
  keys?: string[];
}

export function productOption(row: ProductSummary): ConditionOption {
  const parts = [row.primaryCode, row.categoryName, row.defaultPrice ? `Venta: $${moneyForm(row.defaultPrice)}` : "Sin precio de venta"];
  return { targetType: "product", targetId: row.id, label: row.name, detail: parts.filter(Boolean).join(" · "), productId: row.id };
}

export function variantOptions(product: Product): ConditionOption[] {
  return product.variants
    .filter((v) => v.status === "active")
    .map((v) => ({
      targetType: "variant",
      targetId: v.id,
      label: productAndVariant(product.name, v.title),
      productId: product.id,
      keys: v.codes.map((c) => c.code),
    }));
}

export const referenceOptions = (type: "category" | "brand", records: (Category | Brand)[]): ConditionOption[] =>
  records.filter((r) => r.status === "active").map((r) => ({ targetType: type, targetId: r.id, label: r.name }));

/** Case-insensitive match on the label and the extra keys. */
export function matchesSearch(option: ConditionOption, search: string): boolean {
  const needle = search.trim().toLocaleLowerCase("es-MX");
  if (needle === "") return true;
  return [option.label, ...(option.keys ?? [])].some((text) => text.toLocaleLowerCase("es-MX").includes(needle));
}

export interface LocalPage {
  items: ConditionOption[];
  /** One-based page on view, kept inside the pages there are. */
  page: number;
  pages: number;
}

export function localPage(options: ConditionOption[], search: string, page: number): LocalPage {
  const found = options.filter((o) => matchesSearch(o, search));
  const pages = Math.max(1, Math.ceil(found.length / PAGE_SIZE));
  const shown = Math.min(Math.max(1, page), pages);
  return { items: found.slice((shown - 1) * PAGE_SIZE, shown * PAGE_SIZE), page: shown, pages };
}

/** Whether the type's options come from the service's product pages. */
export const serverPaged = (type: PriceTargetType) => type === "product" || type === "variant";
/** Whether the type's options are paged in the dialog, 24 at a time. */
export const locallyPaged = (type: PriceTargetType) => type !== "product";

export interface OptionPaging {
  type: PriceTargetType;
  search: string;
  cursors: CursorPages;
  local: number;
}

export type PagingAction =
  | { type: "type"; targetType: PriceTargetType }
  | { type: "search"; search: string }
  | { type: "loaded"; nextCursor: string | null }
  | { type: "next"; localPages: number }
  | { type: "previous" };

const queryOf = (type: PriceTargetType, search: string) => `${type === "variant" ? "product" : type}:${search.trim()}`;

export function initialPaging(type: PriceTargetType = "product"): OptionPaging {
  return { type, search: "", cursors: initialCursorPages(queryOf(type, "")), local: 1 };
}

const cursors = (state: CursorPages, action: CursorAction) => cursorPagesReducer(state, action);

/**
 * "Siguiente" turns the local page while there is one, then asks the service
 * for its next page; "Anterior" goes back the same way. A new type or search
 * starts from the first page.
 */
export function pagingReducer(state: OptionPaging, action: PagingAction): OptionPaging {
  switch (action.type) {
    case "type":
      return {
        ...initialPaging(action.targetType),
        search: state.search,
        cursors: initialCursorPages(queryOf(action.targetType, state.search)),
      };
    case "search":
      return { ...state, search: action.search, cursors: initialCursorPages(queryOf(state.type, action.search)), local: 1 };
    case "loaded":
      return { ...state, cursors: cursors(state.cursors, { type: "loaded", query: state.cursors.query, nextCursor: action.nextCursor }) };
    case "next":
      if (locallyPaged(state.type) && state.local < action.localPages) return { ...state, local: state.local + 1 };
      if (!serverPaged(state.type) || !canGoForward(state.cursors)) return state;
      return { ...state, cursors: cursors(state.cursors, { type: "next" }), local: 1 };
    case "previous":
      if (locallyPaged(state.type) && state.local > 1) return { ...state, local: state.local - 1 };
      if (!serverPaged(state.type) || !canGoBack(state.cursors)) return state;
      return { ...state, cursors: cursors(state.cursors, { type: "previous" }), local: 1 };
  }
}

export interface PagerView {
  label: string;
  canGoBack: boolean;
  canGoForward: boolean;
}

export function pagerView(state: OptionPaging, localPages: number): PagerView {
  const server = serverPaged(state.type);
  const local = locallyPaged(state.type);
  return {
    label: `Página ${pageNumber(state.cursors)}${local ? ` · ${state.local}` : ""}`,
    canGoBack: (local && state.local > 1) || (server && canGoBack(state.cursors)),
    canGoForward: (local && state.local < localPages) || (server && canGoForward(state.cursors)),
  };
}
