// Fakes for the checkout tests: a pricing quote, a sale as the service
// returns it, and a client whose completion answers are scripted.
import { vi } from "vitest";
import type { Sale } from "../../core/records/sales";
import { at, pricingQuote, sale } from "../../test/recordFixtures";
import type { CompletionClient } from "./completion";

export const otherFingerprint = "b".repeat(64);

export { pricingQuote as quote };

export const completedSale = (overrides: Record<string, unknown> = {}): Sale =>
  sale({ status: "completed", folio: "A-100", completedAt: at, completedByName: "Luis", ...overrides }) as Sale;

export const networkDown = () => new TypeError("Failed to fetch");

export function fakeClient(total = "100.0000") {
  return {
    previewPricing: vi.fn(async () => pricingQuote(total)),
    completeSale: vi.fn<CompletionClient["completeSale"]>(async () => completedSale()),
    completeHeldSale: vi.fn<CompletionClient["completeHeldSale"]>(async () => completedSale()),
    updateHeldSale: vi.fn<CompletionClient["updateHeldSale"]>(async () => sale() as Sale),
  } satisfies CompletionClient;
}
