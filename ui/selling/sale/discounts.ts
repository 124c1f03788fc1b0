// Manual discounts: a well-formed amount, and a reason whenever it is above zero.
import { parseTenThousandths } from "../../core/decimal";
import type { CartLine } from "./saleContracts";

export const INVALID_DISCOUNTS = "Escribe un descuento válido y su motivo antes de cobrar.";

const DISCOUNT_PATTERN = /^\d+(?:\.\d{1,4})?$/;

function discountValid(amount: string, reason: string): boolean {
  const text = amount.trim() === "" ? "0" : amount.trim();
  if (!DISCOUNT_PATTERN.test(text)) return false;
  return parseTenThousandths(text) === 0n || reason.trim() !== "";
}

/** Whether the sale discount and every line discount may be priced. */
export function discountsValid(saleDiscount: string, saleReason: string, lines: readonly CartLine[]): boolean {
  return discountValid(saleDiscount, saleReason) && lines.every((line) => discountValid(line.discountAmount, line.discountReason));
}

/** A discount field asks for its reason once the amount is above zero. */
export function needsReason(amount: string): boolean {
  return parseTenThousandths(amount) > 0n;
}
