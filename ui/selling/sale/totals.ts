// What the cart shows before and after the service's quote: local figures,
// the totals block and each line's price and amount.
import { formatTenThousandths, lineAmount, parseTenThousandths } from "../../core/decimal";
import type { PricingQuote, QuoteLine } from "../../core/records/counter";
import type { CartLine } from "./saleContracts";

/** Sum over lines of quantity × item price, each rounded half up to four decimals. */
export function localSubtotal(lines: readonly CartLine[]): bigint {
  return lines.reduce((sum, line) => sum + parseTenThousandths(lineAmount(line.quantity, line.item.price)), 0n);
}

/** Line discounts plus the sale discount. */
export function localManualDiscount(lines: readonly CartLine[], saleDiscount: string): bigint {
  return lines.reduce((sum, line) => sum + parseTenThousandths(line.discountAmount), parseTenThousandths(saleDiscount));
}

export interface TotalsView {
  subtotal: string;
  /** The quote's promotion discount when above zero. */
  promotions: string | null;
  /** Line discounts plus the sale discount when above zero. */
  manualDiscount: string | null;
  /** The verified total, or "updating" while lines wait for a valid quote. */
  total: string | "updating";
}

export function totalsView(lines: readonly CartLine[], saleDiscount: string, quote: PricingQuote | null): TotalsView {
  const manual = localManualDiscount(lines, saleDiscount);
  const promotions = quote && parseTenThousandths(quote.promotionDiscountTotal) > 0n ? quote.promotionDiscountTotal : null;
  let total: string | "updating" = "0.0000";
  if (quote) total = quote.total;
  else if (lines.length > 0) total = "updating";
  return {
    subtotal: quote ? quote.subtotal : formatTenThousandths(localSubtotal(lines)),
    promotions,
    manualDiscount: manual > 0n ? formatTenThousandths(manual) : null,
    total,
  };
}

/** The quote's line for each variant. */
export function quoteLinesByVariant(quote: PricingQuote | null): ReadonlyMap<string, QuoteLine> {
  return new Map((quote?.lines ?? []).map((line) => [line.variantId, line]));
}

export interface LineFigures {
  unitPrice: string;
  amount: string;
}

/** The quote line's price and final amount, else the local price and amount minus the line's discount. */
export function lineFigures(line: CartLine, quoteLine: QuoteLine | undefined): LineFigures {
  if (quoteLine) return { unitPrice: quoteLine.unitPrice, amount: quoteLine.finalAmount };
  const gross = parseTenThousandths(lineAmount(line.quantity, line.item.price));
  return { unitPrice: line.item.price, amount: formatTenThousandths(gross - parseTenThousandths(line.discountAmount)) };
}

/** The quote line when it carries a promotion saving to show on the line, else null. */
export function promotionSaving(quoteLine: QuoteLine | undefined): QuoteLine | null {
  return quoteLine && quoteLine.promotionDiscountAmount !== "0.0000" ? quoteLine : null;
}

function savingShown(quoteLine: QuoteLine | undefined): string {
  const saving = promotionSaving(quoteLine);
  if (!saving) return "";
  const promotions = saving.promotions.map((promotion) => [promotion.promotionId, promotion.promotionName, promotion.ruleSnapshot]);
  return JSON.stringify([saving.grossAmount, saving.promotionDiscountAmount, promotions]);
}

/**
 * Whether a line shows the same with either quote line: its price and amount,
 * the promotion saving and the wholesale mark. Every new quote brings new quote
 * line records, and a quote dropped by a change elsewhere in the cart leaves the
 * line on its local figures; a line that reads the same is not redrawn.
 */
export function sameQuoteShown(line: CartLine, before: QuoteLine | undefined, after: QuoteLine | undefined): boolean {
  if (before === after) return true;
  const was = lineFigures(line, before);
  const now = lineFigures(line, after);
  return (
    was.unitPrice === now.unitPrice &&
    was.amount === now.amount &&
    (before?.wholesaleApplied ?? false) === (after?.wholesaleApplied ?? false) &&
    savingShown(before) === savingShown(after)
  );
}

/** "<n> producto" or "<n> productos". */
export function productCount(count: number): string {
  return `${count} ${count === 1 ? "producto" : "productos"}`;
}
