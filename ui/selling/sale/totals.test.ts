import { describe, expect, it } from "vitest";
import type { QuoteLine } from "../../core/records/counter";
import { line } from "./saleFixtures";
import { sameQuoteShown } from "./totals";

const cartLine = line({ price: "18.0000" }, { quantity: "2.0000" });

function quoteLine(overrides: Partial<QuoteLine> = {}): QuoteLine {
  return {
    variantId: cartLine.item.variantId,
    quantity: "2.0000",
    unitPrice: "18.0000",
    grossAmount: "36.0000",
    wholesaleApplied: false,
    promotionDiscountAmount: "0.0000",
    manualDiscountAmount: "0.0000",
    finalAmount: "36.0000",
    promotions: [],
    ...overrides,
  };
}

const promotion = {
  promotionId: "9c0d1e2f-3a4b-4c9d-8e0f-1a2b3c4d5e6f",
  promotionName: "2x1 refrescos",
  promotionType: "buy_x_get_y" as const,
  ruleSnapshot: "Lleva 2 paga 1",
  affectedQuantity: "2.0000",
  discountAmount: "18.0000",
};
const promoted = quoteLine({ promotionDiscountAmount: "18.0000", finalAmount: "18.0000", promotions: [promotion] });

describe("sameQuoteShown", () => {
  it.each<[string, QuoteLine | undefined, QuoteLine | undefined, boolean]>([
    ["a new quote's record with the same figures", quoteLine(), quoteLine(), true],
    ["the quote dropped while the local figures read the same", quoteLine(), undefined, true],
    ["the quote arrives with the local figures", undefined, quoteLine(), true],
    ["another final amount", quoteLine(), quoteLine({ finalAmount: "30.0000" }), false],
    ["another unit price", quoteLine(), quoteLine({ unitPrice: "17.5000", finalAmount: "36.0000" }), false],
    ["wholesale applied now", quoteLine(), quoteLine({ wholesaleApplied: true }), false],
    ["a promotion appears", quoteLine(), promoted, false],
    ["the promoted quote dropped: back to the local amount", promoted, undefined, false],
    ["the same promotion in a new record", promoted, { ...promoted, promotions: [{ ...promotion }] }, true],
    [
      "the promotion's rule reads otherwise",
      promoted,
      { ...promoted, promotions: [{ ...promotion, ruleSnapshot: "Lleva 3 paga 2" }] },
      false,
    ],
  ])("%s", (_case, before, after, same) => {
    expect(sameQuoteShown(cartLine, before, after)).toBe(same);
  });
});
