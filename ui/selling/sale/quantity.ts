// Whether a cart quantity may be sold: its form, whole pieces or allowed
// decimals, and the stock still available in the warehouse.
import { compactQuantity, formatTenThousandths, parseTenThousandths } from "../../core/decimal";
import type { PosLookupItem } from "../../core/records/counter";
import { productAndVariant } from "../../core/records/variantName";

export const QUANTITY_NOT_POSITIVE = "Escribe una cantidad mayor que cero.";
export const WHOLE_PIECES_ONLY = "Este producto se vende por piezas completas.";
export const STOCK_UNKNOWN = "No pudimos verificar las existencias. Vuelve a buscar el producto.";
export const OUT_OF_STOCK = "Sin existencias";

const QUANTITY_PATTERN = /^(?:0|[1-9]\d*)(?:\.\d{1,4})?$/;
const ONE_UNIT = 10_000n;

/** Non-negative decimal text as an exact integer and its count of fraction digits; null when not a plain decimal. */
export function exactDecimal(text: string): { digits: bigint; scale: number } | null {
  const match = /^(\d+)(?:\.(\d+))?$/.exec(text.trim());
  if (!match) return null;
  const whole = match[1] ?? "0";
  const fraction = match[2] ?? "";
  return { digits: BigInt(whole + fraction), scale: fraction.length };
}

/** A presentation factor (base units per presentation), which may carry more than four decimals. */
function factorOf(item: PosLookupItem): { digits: bigint; scale: number } {
  const presentation = item.presentations.find((entry) => entry.id === item.selectedPresentationId);
  const factor = presentation ? exactDecimal(presentation.factorToBase) : null;
  return factor && factor.digits > 0n ? factor : { digits: ONE_UNIT, scale: 4 };
}

/** Ten-thousandths of a known available quantity; a negative or malformed figure counts as none. */
function availableTenThousandths(text: string): bigint {
  return text.trim().startsWith("-") ? 0n : parseTenThousandths(text);
}

function significantFractionDigits(text: string): number {
  const fraction = text.split(".")[1] ?? "";
  return fraction.replace(/0+$/, "").length;
}

/** The first broken rule's message for selling `quantity` of `item`, or null when it may be sold. */
export function quantityProblem(quantity: string, item: PosLookupItem): string | null {
  const text = quantity.trim();
  if (!QUANTITY_PATTERN.test(text) || parseTenThousandths(text) <= 0n) return QUANTITY_NOT_POSITIVE;

  const fractionDigits = significantFractionDigits(text);
  if (!item.allowFractionalQuantity && fractionDigits > 0) return WHOLE_PIECES_ONLY;
  if (item.allowFractionalQuantity && fractionDigits > item.quantityPrecision) {
    return `Usa hasta ${item.quantityPrecision} decimales.`;
  }

  if (!item.trackInventory) return null;
  if (item.availableQuantity === null) return STOCK_UNKNOWN;
  const available = availableTenThousandths(item.availableQuantity);
  if (available <= 0n) return OUT_OF_STOCK;

  // quantity × factor against the available base units, exactly: both sides at
  // the scale 10^(4 + factor scale).
  const factor = factorOf(item);
  const requested = parseTenThousandths(text) * factor.digits;
  const availableScaled = available * 10n ** BigInt(factor.scale);
  if (requested <= availableScaled) return null;

  const step = item.allowFractionalQuantity ? 10n ** BigInt(4 - item.quantityPrecision) : ONE_UNIT;
  const most = availableScaled / factor.digits;
  const maximum = most - (most % step);
  if (maximum === ONE_UNIT) return "Solo hay 1 pieza disponible.";
  return `Solo hay ${compactQuantity(formatTenThousandths(maximum))} piezas disponibles.`;
}

/** The quantity one unit above, as four-decimal text (malformed text counts as zero). */
export function oneMore(quantity: string): string {
  return formatTenThousandths(parseTenThousandths(quantity) + ONE_UNIT);
}

/** The quantity one unit below, with no lower bound other than "0.0000". */
export function oneLess(quantity: string): string {
  return formatTenThousandths(parseTenThousandths(quantity) - ONE_UNIT);
}

/** "<product> · <variant>" (the product alone for its only variant): how messages name a cart item. */
export function itemTitle(item: Pick<PosLookupItem, "productName" | "variantName">): string {
  return productAndVariant(item.productName, item.variantName);
}
