// Cart line operations: adding a found product, refreshing stock figures,
// presentation, price mode and quantity steps. Pure: each answers new lines.
import { parseTenThousandths, formatTenThousandths } from "../../core/decimal";
import type { PosLookupItem } from "../../core/records/counter";
import { exactDecimal, oneLess, oneMore, quantityProblem } from "./quantity";
import type { CartLine, PriceMode } from "./saleContracts";

export const NEW_LINE_QUANTITY = "1.0000";

export function newLine(item: PosLookupItem): CartLine {
  return { item, priceMode: "retail", quantity: NEW_LINE_QUANTITY, discountAmount: "0.0000", discountReason: "", note: "" };
}

/** The line's item with the stock figures of a fresher lookup row. */
export function withFreshStock(item: PosLookupItem, fresh: PosLookupItem): PosLookupItem {
  return { ...item, availableQuantity: fresh.availableQuantity, stock: fresh.stock, trackInventory: fresh.trackInventory };
}

export interface AddOutcome {
  lines: CartLine[];
  /** The validation message for the candidate quantity; null when the line was added or grew. */
  problem: string | null;
}

/**
 * Adds one unit of a found product: a new line, or one more on the variant's
 * line. A refused add still refreshes the existing line's stock figures.
 */
export function addItem(lines: readonly CartLine[], fresh: PosLookupItem): AddOutcome {
  const index = lines.findIndex((line) => line.item.variantId === fresh.variantId);
  const existing = index >= 0 ? lines[index] : undefined;
  if (!existing) {
    const problem = quantityProblem(NEW_LINE_QUANTITY, fresh);
    return problem ? { lines: [...lines], problem } : { lines: [...lines, newLine(fresh)], problem: null };
  }
  const item = withFreshStock(existing.item, fresh);
  const candidate = oneMore(existing.quantity);
  const problem = quantityProblem(candidate, item);
  const next = [...lines];
  next[index] = { ...existing, item, quantity: problem ? existing.quantity : candidate };
  return { lines: next, problem };
}

/** Chooses a presentation (null: the single unit); the quantity is kept. */
export function choosePresentation(line: CartLine, presentationId: string | null): CartLine {
  const { item } = line;
  const presentation = presentationId ? item.presentations.find((entry) => entry.id === presentationId) : undefined;
  return {
    ...line,
    item: {
      ...item,
      selectedPresentationId: presentation?.id ?? null,
      price: presentation?.price ?? item.basePrice,
      unitName: presentation?.name ?? item.baseUnitName,
      code: presentation?.code ?? item.code,
    },
  };
}

export function setPriceMode(line: CartLine, priceMode: PriceMode): CartLine {
  return { ...line, priceMode };
}

export function increase(line: CartLine): CartLine {
  return { ...line, quantity: oneMore(line.quantity) };
}

export function decrease(line: CartLine): CartLine {
  return { ...line, quantity: oneLess(line.quantity) };
}

/** "Aumentar" is offered only when one more unit passes validation. */
export function canIncrease(line: CartLine): boolean {
  return quantityProblem(oneMore(line.quantity), line.item) === null;
}

/** The lines after a warehouse change started: stock is unknown until re-verified. */
export function withUnknownStock(lines: readonly CartLine[]): CartLine[] {
  return lines.map((line) => ({ ...line, item: { ...line.item, availableQuantity: null } }));
}

/** Replaces each line's item by its re-verified row (matched by variant); lines without one keep theirs. */
export function withVerifiedItems(lines: readonly CartLine[], verified: readonly CartLine[]): CartLine[] {
  const byVariant = new Map(verified.map((line) => [line.item.variantId, line.item]));
  return lines.map((line) => {
    const item = byVariant.get(line.item.variantId);
    return item ? { ...line, item } : line;
  });
}

/** Wholesale price of the chosen presentation: wholesale per base unit × factor, rounded half up to four decimals. */
export function wholesaleUnitPrice(item: PosLookupItem): string | null {
  if (item.wholesalePrice === null || item.wholesalePrice === undefined) return null;
  const presentation = item.presentations.find((entry) => entry.id === item.selectedPresentationId);
  const factor = presentation ? exactDecimal(presentation.factorToBase) : null;
  if (!factor) return formatTenThousandths(parseTenThousandths(item.wholesalePrice));
  const product = parseTenThousandths(item.wholesalePrice) * factor.digits;
  const divisor = 10n ** BigInt(factor.scale);
  return formatTenThousandths((product * 2n + divisor) / (2n * divisor));
}
