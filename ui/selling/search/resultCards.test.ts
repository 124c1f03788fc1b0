import { cardStockText, cardVariantText } from "./resultCards";
import { lookupRow } from "./searchFixtures";

const box = { id: "00000000-0000-4000-8000-0000000000b1", name: "Caja 12", factorToBase: "12.0000", price: "990.0000", code: "17501" };

describe("a result card", () => {
  it.each([
    ["the variant and its code", lookupRow({ variantName: "500 g", code: "7501" }), "500 g · 7501"],
    ["'Sin código' without a code", lookupRow({ variantName: "500 g", code: null }), "500 g · Sin código"],
    ["the selected presentation", lookupRow({ presentations: [box], selectedPresentationId: box.id, code: "17501" }), "Caja 12 · 17501"],
  ])("names %s", (_case, item, text) => {
    expect(cardVariantText(item)).toBe(text);
  });

  it.each([
    ["a service", lookupRow({ catalogKind: "service", trackInventory: false, stock: null }), "Servicio"],
    ["tracked stock, compact", lookupRow({ trackInventory: true, stock: "12.5000" }), "Stock 12.5"],
    ["tracked but unknown stock", lookupRow({ trackInventory: true, stock: null }), "Sin control de stock"],
    ["untracked stock", lookupRow({ trackInventory: false, stock: "3.0000" }), "Sin control de stock"],
  ])("shows the stock of %s", (_case, item, text) => {
    expect(cardStockText(item)).toBe(text);
  });
});
