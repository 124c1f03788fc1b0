import { describe, expect, it } from "vitest";
import { validateSaleInput } from "../../core/records/counter";
import { ids } from "../../test/recordFixtures";
import { discountsValid } from "./discounts";
import { buildSaleInput, saleKeyOf, type SaleDraft } from "./saleInput";
import { box, customer, line, quote, variantB } from "./saleFixtures";
import { productCount, totalsView } from "./totals";

function draft(overrides: Partial<SaleDraft> = {}): SaleDraft {
  return {
    branchId: ids.branch,
    warehouseId: ids.warehouse,
    registerId: ids.register,
    priceListId: ids.priceList,
    customer: null,
    redeemPoints: true,
    points: "0",
    lines: [line()],
    saleDiscount: "0",
    saleDiscountReason: "",
    note: "",
    ...overrides,
  };
}

describe("the sale input", () => {
  it("sends discounts, reasons and notes only when they apply, trimmed", () => {
    const input = buildSaleInput(
      draft({
        lines: [
          line(
            { presentations: [box], selectedPresentationId: box.id },
            { quantity: " 2 ", note: "  sin hielo ", discountAmount: "5", discountReason: " cliente frecuente " },
          ),
          line({ variantId: variantB }, { discountAmount: "0.00", discountReason: "olvidado", note: "   ", priceMode: "wholesale" }),
        ],
        saleDiscount: "10.5",
        saleDiscountReason: " cortesía ",
        note: "  entregar mañana  ",
      }),
    );
    expect(JSON.parse(JSON.stringify(input))).toEqual({
      branchId: ids.branch,
      warehouseId: ids.warehouse,
      registerId: ids.register,
      priceListId: ids.priceList,
      customerId: null,
      loyaltyPointsToRedeem: 0,
      lines: [
        {
          variantId: line().item.variantId,
          priceMode: "retail",
          presentationId: box.id,
          quantity: "2",
          discountAmount: "5",
          discountReason: "cliente frecuente",
          note: "sin hielo",
        },
        { variantId: variantB, priceMode: "wholesale", presentationId: null, quantity: "1.0000" },
      ],
      saleDiscountAmount: "10.5",
      discountReason: "cortesía",
      note: "entregar mañana",
    });
  });

  it.each([
    [{ customer: customer(), points: "50" }, 50],
    [{ customer: customer(), points: "" }, 0],
    [{ customer: null, points: "50" }, 0],
    [{ customer: customer(), points: "50", redeemPoints: false }, 0],
  ])("points to redeem for %j", (overrides, expected) => {
    expect(buildSaleInput(draft(overrides)).loyaltyPointsToRedeem).toBe(expected);
  });

  it("the sale key does not depend on the order members were set in", () => {
    const a = buildSaleInput(draft({ note: "x" }));
    const b = { ...buildSaleInput(draft()), note: "x" };
    expect(saleKeyOf(a)).toBe(saleKeyOf(b));
    expect(saleKeyOf(a)).not.toBe(saleKeyOf(buildSaleInput(draft({ note: "y" }))));
  });

  it("a cart that breaks the request contract is refused", () => {
    const many = Array.from({ length: 101 }, (_, index) =>
      line({ variantId: `6f7a8b9c-0d1e-4f6a-9b7c-${String(index).padStart(12, "0")}` }),
    );
    expect(() => validateSaleInput(buildSaleInput(draft({ lines: many })))).toThrow();
    expect(() => validateSaleInput(buildSaleInput(draft({ lines: [line({}, { quantity: "123456789012345" })] })))).toThrow();
    expect(() => validateSaleInput(buildSaleInput(draft({ saleDiscount: "1", saleDiscountReason: "r".repeat(241) })))).toThrow();
    expect(validateSaleInput(buildSaleInput(draft()))).toBeTruthy();
  });
});

describe("discount validity", () => {
  it.each([
    ["0", "", [], true],
    ["", "", [], true],
    ["10", "", [], false],
    ["10", "  ", [], false],
    ["10", "cortesía", [], true],
    ["1.23456", "x", [], false],
    ["abc", "x", [], false],
    ["0", "", [line({}, { discountAmount: "2", discountReason: "" })], false],
    ["0", "", [line({}, { discountAmount: "2", discountReason: "dañado" })], true],
    ["0", "", [line({}, { discountAmount: "-2", discountReason: "dañado" })], false],
    ["0", "", [line({}, { discountAmount: "0.0000", discountReason: "" })], true],
  ])("sale %j reason %j lines %j → %j", (amount, reason, lines, expected) => {
    expect(discountsValid(amount, reason, lines)).toBe(expected);
  });
});

describe("totals", () => {
  const lines = [
    line({ price: "10.3333" }, { quantity: "3", discountAmount: "1.5" }),
    line({ variantId: variantB, price: "5" }, { quantity: "0.5" }),
  ];

  it("shows local figures until a valid quote arrives", () => {
    expect(totalsView(lines, "2", null)).toEqual({ subtotal: "33.4999", promotions: null, manualDiscount: "3.5000", total: "updating" });
    expect(totalsView([], "0", null)).toEqual({ subtotal: "0.0000", promotions: null, manualDiscount: null, total: "0.0000" });
  });

  it("takes subtotal, promotions and total from the quote", () => {
    const priced = quote({ subtotal: "33.5000", promotionDiscountTotal: "3.0000", total: "27.0000" });
    expect(totalsView(lines, "2", priced)).toEqual({
      subtotal: "33.5000",
      promotions: "3.0000",
      manualDiscount: "3.5000",
      total: "27.0000",
    });
  });

  it("counts products", () => {
    expect([productCount(1), productCount(2), productCount(0)]).toEqual(["1 producto", "2 productos", "0 productos"]);
  });
});
