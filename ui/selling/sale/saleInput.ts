// The sale as sent for pricing, holding and completion, built afresh from the
// screen's state, and the sale key that names it for pricing. Members that do
// not apply stay undefined, which the key and the request both leave out.
import { canonicalJson } from "../../core/canonicalJson";
import { parseTenThousandths } from "../../core/decimal";
import type { SaleInput, SaleInputLine } from "../../core/records/counter";
import type { CartLine, SaleCustomer } from "./saleContracts";

export interface SaleDraft {
  branchId: string;
  warehouseId: string;
  registerId: string | null;
  priceListId: string;
  customer: SaleCustomer | null;
  /** The user may redeem points. */
  redeemPoints: boolean;
  /** "Puntos a redimir" as typed. */
  points: string;
  lines: readonly CartLine[];
  saleDiscount: string;
  saleDiscountReason: string;
  note: string;
}

/** Whole points typed in "Puntos a redimir"; empty or anything else counts as 0. */
export function pointsValue(text: string): number {
  const trimmed = text.trim();
  return /^\d{1,10}$/.test(trimmed) ? Number(trimmed) : 0;
}

function inputLine(line: CartLine): SaleInputLine {
  const result: SaleInputLine = {
    variantId: line.item.variantId,
    priceMode: line.priceMode,
    presentationId: line.item.selectedPresentationId,
    quantity: line.quantity.trim(),
    note: undefined,
  };
  if (parseTenThousandths(line.discountAmount) > 0n) {
    result.discountAmount = line.discountAmount.trim();
    result.discountReason = line.discountReason.trim();
  }
  const note = line.note.trim();
  if (note !== "") result.note = note;
  return result;
}

export function buildSaleInput(draft: SaleDraft): SaleInput {
  const input: SaleInput = {
    branchId: draft.branchId,
    warehouseId: draft.warehouseId,
    registerId: draft.registerId,
    priceListId: draft.priceListId,
    customerId: draft.customer?.id ?? null,
    loyaltyPointsToRedeem: draft.redeemPoints && draft.customer ? pointsValue(draft.points) : 0,
    lines: draft.lines.map(inputLine),
    note: undefined,
  };
  if (parseTenThousandths(draft.saleDiscount) > 0n) {
    input.saleDiscountAmount = draft.saleDiscount.trim();
    input.discountReason = draft.saleDiscountReason.trim();
  }
  const note = draft.note.trim();
  if (note !== "") input.note = note;
  return input;
}

/** Same text for the same sale, whatever order its members were set in. */
export function saleKeyOf(input: SaleInput): string {
  return canonicalJson(input);
}
