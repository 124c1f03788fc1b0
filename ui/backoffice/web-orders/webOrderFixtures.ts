// Records for the web-order tests.
import type { Register } from "../../core/records/masterData";
import type { ShopOrder } from "../../core/records/shopOrders";
import { ids, pricingQuote } from "../../test/recordFixtures";

export { pricingQuote as orderQuote };

export const ORDER_ID = "aaaaaaaa-0000-4000-8000-0000000000a1";

export function shopOrder(overrides: Partial<ShopOrder> = {}): ShopOrder {
  return {
    id: ORDER_ID,
    folio: "WEB-00007",
    status: "ready_for_payment",
    branchId: ids.branch,
    customerName: "Lucía Hernández",
    customerPhone: "55 1111 2222",
    fulfillmentMethod: "pickup",
    deliveryAddress: null,
    notes: null,
    createdAt: "2026-01-31T18:05:00.000Z",
    total: "39.0000",
    currency: "MXN",
    saleId: null,
    lines: [
      {
        variantId: ids.variant,
        productName: "Galletas Marías 170 g",
        variantName: "Default",
        quantity: "2.0000",
        unitPrice: "22.0000",
        total: "39.0000",
      },
    ],
    ...overrides,
  };
}

export function register(overrides: Partial<Register> = {}): Register {
  return { id: ids.register, organizationId: ids.org, branchId: ids.branch, name: "Caja 1", code: "CEN-1", status: "active", ...overrides };
}
