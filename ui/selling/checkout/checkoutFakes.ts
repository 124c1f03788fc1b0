// Fakes for the checkout tests: a pricing quote, a sale as the service
// returns it, and a client whose completion answers are scripted.
import { vi } from "vitest";
import type { PricingQuote } from "../../core/records/counter";
import type { Sale } from "../../core/records/sales";
import { at, fingerprint, ids, sale } from "../../test/recordFixtures";
import type { CompletionClient } from "./completion";

export const otherFingerprint = "b".repeat(64);

/** A quote for the total; a null fingerprint leaves it out. */
export function quote(total: string, quoteFingerprint: string | null = fingerprint): PricingQuote {
  return {
    ...(quoteFingerprint === null ? {} : { quoteFingerprint }),
    priceListId: ids.priceList,
    priceListName: "General",
    automaticPriceRule: null,
    subtotal: total,
    promotionDiscountTotal: "0.0000",
    lineDiscountTotal: "0.0000",
    saleDiscountAmount: "0.0000",
    loyaltyRedemptionTotal: "0.0000",
    discountTotal: "0.0000",
    total,
    loyaltyPointsRedeemed: 0,
    lines: [],
    appliedPromotions: [],
    calculatedAt: at,
  };
}

export const completedSale = (overrides: Record<string, unknown> = {}): Sale =>
  sale({ status: "completed", folio: "A-100", completedAt: at, completedByName: "Luis", ...overrides }) as Sale;

export const networkDown = () => new TypeError("Failed to fetch");

export function fakeClient(total = "100.0000") {
  return {
    previewPricing: vi.fn(async () => quote(total)),
    completeSale: vi.fn<CompletionClient["completeSale"]>(async () => completedSale()),
    completeHeldSale: vi.fn<CompletionClient["completeHeldSale"]>(async () => completedSale()),
    updateHeldSale: vi.fn<CompletionClient["updateHeldSale"]>(async () => sale() as Sale),
  } satisfies CompletionClient;
}
