// Held sales and the sales history: the cart lines rebuilt from a held sale,
// the history filters as the service takes them, and the texts of the list.
import type { SalesFilter } from "../../core/api/counter";
import { amountInputDisplay, parseTenThousandths } from "../../core/decimal";
import type { PosLookupItem } from "../../core/records/counter";
import type { Sale, SaleLine, SaleStatus, SaleSummary } from "../../core/records/sales";
import { provisionalItem } from "../sale/provisionalItem";
import type { CartLine, ResumedSale, SaleCustomer } from "../sale/saleContracts";

export const HELD_TEXT = {
  holdFailed: "No fue posible poner la venta en espera.",
  replaceCart: "Hay una venta en progreso. ¿Reemplazarla con la venta en espera?",
  resumed: "Venta en espera recuperada",
  resumeFailed: "No pudimos recuperar la venta y verificar las existencias.",
  cancelFailed: "No fue posible cancelar la venta en espera.",
  noHeld: "No hay ventas en espera.",
} as const;

export const HELD_LIMIT = 20;
export const RECENT_LIMIT = 12;
export const HISTORY_LIMIT = 20;

export const STATUS_LABELS: Record<SaleStatus, string> = {
  completed: "Completada",
  held: "En espera",
  cancelled: "Cancelada",
};

export const STATUS_FILTERS: readonly { value: "" | SaleStatus; label: string }[] = [
  { value: "", label: "Todos los estados" },
  { value: "completed", label: "Completadas" },
  { value: "held", label: "En espera" },
  { value: "cancelled", label: "Canceladas" },
];

/** The stand-in row of a held sale's line, looked up again before it reaches the cart. */
function heldLineItem(line: SaleLine, sale: Pick<Sale, "priceListId" | "priceListName">): PosLookupItem {
  const presentation =
    line.presentationId === null
      ? null
      : {
          id: line.presentationId,
          name: line.presentationName ?? line.unitName,
          factorToBase: line.conversionFactor,
          price: line.unitPrice,
          code: line.code,
        };
  return provisionalItem({
    productName: line.productName,
    catalogKind: line.catalogKind,
    variantId: line.variantId,
    variantName: line.variantName,
    code: line.code,
    price: line.unitPrice,
    priceListId: sale.priceListId,
    priceListName: sale.priceListName,
    unitName: presentation?.name ?? line.unitName,
    baseUnitName: line.unitName,
    brandName: line.brandName,
    trackInventory: line.trackInventory,
    presentation,
  });
}

/** The cart lines of a held sale, before they are verified again. */
export function linesFromSale(sale: Sale): CartLine[] {
  return sale.lines.map((line) => ({
    item: heldLineItem(line, sale),
    priceMode: line.wholesaleApplied ? "wholesale" : "retail",
    quantity: line.quantity,
    discountAmount: line.discountAmount,
    discountReason: line.discountReason ?? "",
    note: line.note ?? "",
  }));
}

/** The held sale's own settings, with the verified lines and its customer. */
export function resumedSale(sale: Sale, lines: CartLine[], customer: SaleCustomer | null): ResumedSale {
  const discount = parseTenThousandths(sale.saleDiscountAmount) > 0n ? amountInputDisplay(sale.saleDiscountAmount) : "0";
  return {
    warehouseId: sale.warehouseId,
    registerId: sale.registerId,
    priceListId: sale.priceListId,
    heldSaleId: sale.id,
    lines,
    saleDiscount: discount,
    saleDiscountReason: sale.discountReason ?? "",
    note: sale.note ?? "",
    customer,
    points: String(sale.loyaltyPointsRedeemed),
  };
}

export interface HistoryFilters {
  search: string;
  status: "" | SaleStatus;
  /** Dates as `YYYY-MM-DD`, or empty. */
  from: string;
  to: string;
}

export const EMPTY_FILTERS: HistoryFilters = { search: "", status: "", from: "", to: "" };

function localDay(date: string, end: boolean): string | undefined {
  const match = /^(\d{4})-(\d{2})-(\d{2})$/.exec(date);
  if (!match) return undefined;
  const [year, month, day] = [Number(match[1]), Number(match[2]) - 1, Number(match[3])];
  const moment = end ? new Date(year, month, day, 23, 59, 59, 999) : new Date(year, month, day, 0, 0, 0, 0);
  return Number.isNaN(moment.getTime()) ? undefined : moment.toISOString();
}

/** The history query: the branch, a page of 20, and whichever filters are set; days are this computer's local days. */
export function historyQuery(branchId: string, filters: HistoryFilters, cursor?: string): SalesFilter {
  const query: SalesFilter = { branchId, limit: HISTORY_LIMIT };
  const search = filters.search.trim();
  if (search !== "") query.search = search;
  if (filters.status !== "") query.status = filters.status;
  const from = localDay(filters.from, false);
  if (from) query.from = from;
  const to = localDay(filters.to, true);
  if (to) query.to = to;
  if (cursor) query.cursor = cursor;
  return query;
}

/** "Folio <folio>", or the status when the sale has no folio yet. */
export function summaryTitle(summary: Pick<SaleSummary, "folio" | "status">): string {
  return summary.folio ? `Folio ${summary.folio}` : STATUS_LABELS[summary.status];
}
