import { describe, expect, it } from "vitest";
import { parseSale } from "../../core/records/sales";
import { ids, sale } from "../../test/recordFixtures";
import { historyQuery, linesFromSale, resumedSale, summaryTitle } from "./heldSales";

const presentationId = "6a7b8c9d-0e1f-4a2b-8c3d-4e5f6a7b8c9d";

const heldSale = parseSale(
  sale({
    saleDiscountAmount: "15.5000",
    discountReason: "Cliente frecuente",
    note: null,
    loyaltyPointsRedeemed: 20,
    lines: [
      {
        id: "9d0e1f2a-3b4c-4d5e-8f6a-7b8c9d0e1f2a",
        variantId: ids.variant,
        quantity: "3.0000",
        baseQuantity: "36.0000",
        unitPrice: "180.0000",
        grossAmount: "540.0000",
        wholesaleApplied: true,
        discountAmount: "10.0000",
        promotionDiscountAmount: "0.0000",
        netAmount: "530.0000",
        taxAmount: "0.0000",
        taxRate: "0.000000",
        taxTreatment: "exempt",
        taxIncluded: true,
        taxableBaseAmount: "530.0000",
        totalAmount: "530.0000",
        discountReason: null,
        note: "Revisar fecha",
        productName: "Refresco",
        variantName: "600 ml",
        unitName: "pieza",
        code: "7501055300",
        brandName: "Sabor",
        trackInventory: true,
        catalogKind: "stocked_product",
        presentationId,
        presentationName: "Caja 12",
        conversionFactor: "12.0000",
        components: [],
        promotions: [],
      },
    ],
  }),
);

describe("resuming a held sale", () => {
  it("rebuilds each line with its mode, quantity, discount and note, and a stand-in item to look it up again", () => {
    const [line] = linesFromSale(heldSale);
    expect(line).toMatchObject({
      priceMode: "wholesale",
      quantity: "3.0000",
      discountAmount: "10.0000",
      discountReason: "",
      note: "Revisar fecha",
    });
    expect(line?.item).toMatchObject({
      variantId: ids.variant,
      productName: "Refresco",
      variantName: "600 ml",
      code: "7501055300",
      selectedPresentationId: presentationId,
      presentations: [{ id: presentationId, name: "Caja 12", factorToBase: "12.0000", price: "180.0000", code: "7501055300" }],
      availableQuantity: null,
    });
  });

  it("carries the sale's warehouse, register, price list, discount, note and points", () => {
    expect(resumedSale(heldSale, [], null)).toEqual({
      warehouseId: ids.warehouse,
      registerId: ids.register,
      priceListId: ids.priceList,
      heldSaleId: ids.sale,
      lines: [],
      saleDiscount: "15.50",
      saleDiscountReason: "Cliente frecuente",
      note: "",
      customer: null,
      points: "20",
    });
  });
});

describe("history query", () => {
  it("sends the trimmed folio, the status and local day bounds", () => {
    const query = historyQuery(ids.branch, { search: "  A-12 ", status: "completed", from: "2026-03-01", to: "2026-03-02" }, "c-2");
    expect(query).toEqual({
      branchId: ids.branch,
      limit: 20,
      search: "A-12",
      status: "completed",
      from: new Date(2026, 2, 1, 0, 0, 0, 0).toISOString(),
      to: new Date(2026, 2, 2, 23, 59, 59, 999).toISOString(),
      cursor: "c-2",
    });
  });

  it("leaves out what is not set", () => {
    expect(historyQuery(ids.branch, { search: " ", status: "", from: "", to: "" })).toEqual({ branchId: ids.branch, limit: 20 });
  });

  it("titles a sale by its folio, else by its status", () => {
    expect(summaryTitle({ folio: "A-9", status: "completed" })).toBe("Folio A-9");
    expect(summaryTitle({ folio: null, status: "held" })).toBe("En espera");
  });
});
