import { describe, expect, it } from "vitest";
import { addItem, canIncrease, choosePresentation, decrease, increase, wholesaleUnitPrice } from "./cart";
import { box, line, row, variantB } from "./saleFixtures";

describe("adding a product", () => {
  it("adding the same variant twice gives one line with quantity 2", () => {
    const once = addItem([], row());
    const twice = addItem(once.lines, row());
    expect(twice.problem).toBeNull();
    expect(twice.lines).toHaveLength(1);
    expect(twice.lines[0]).toMatchObject({ quantity: "2.0000", priceMode: "retail", discountAmount: "0.0000", note: "" });
  });

  it("keeps lines in the order they were added", () => {
    const first = addItem([], row());
    const second = addItem(first.lines, row({ variantId: variantB, productName: "Pan" }));
    expect(second.lines.map((entry) => entry.item.productName)).toEqual(["Refresco", "Pan"]);
  });

  it("a refused add keeps the quantity but takes the fresh stock figures", () => {
    const existing = [line({ availableQuantity: "5.0000", stock: "5.0000" }, { quantity: "2.0000" })];
    const outcome = addItem(existing, row({ availableQuantity: "2.0000", stock: "3.0000" }));
    expect(outcome.problem).toBe("Solo hay 2 piezas disponibles.");
    expect(outcome.lines[0]?.quantity).toBe("2.0000");
    expect(outcome.lines[0]?.item).toMatchObject({ availableQuantity: "2.0000", stock: "3.0000" });
  });

  it("validates the existing line's presentation with the fresh stock", () => {
    const existing = [line({ presentations: [box], selectedPresentationId: box.id, price: box.price })];
    const outcome = addItem(existing, row({ availableQuantity: "20.0000" }));
    expect(outcome.problem).toBe("Solo hay 1 pieza disponible.");
    expect(outcome.lines[0]?.item.selectedPresentationId).toBe(box.id);
  });

  it("a product out of stock is not added", () => {
    const outcome = addItem([], row({ availableQuantity: "0.0000" }));
    expect(outcome).toEqual({ lines: [], problem: "Sin existencias" });
  });
});

describe("line editing", () => {
  it("choosing a presentation sets price, unit and code and keeps the quantity", () => {
    const chosen = choosePresentation(line({ presentations: [box] }, { quantity: "3" }), box.id);
    expect(chosen.quantity).toBe("3");
    expect(chosen.item).toMatchObject({ selectedPresentationId: box.id, price: "200.0000", unitName: "Caja 12", code: box.code });
    const single = choosePresentation(chosen, null);
    expect(single.item).toMatchObject({ selectedPresentationId: null, price: "18.0000", unitName: "Pieza", code: box.code });
  });

  it("steps quantities by one unit; decreasing stops at zero", () => {
    expect(increase(line({}, { quantity: "1.5" })).quantity).toBe("2.5000");
    expect(decrease(line({}, { quantity: "0.5" })).quantity).toBe("0.0000");
    expect(decrease(line({}, { quantity: "1" })).quantity).toBe("0.0000");
  });

  it("Aumentar is offered only while one more unit is sellable", () => {
    expect(canIncrease(line({ availableQuantity: "2.0000" }, { quantity: "1.0000" }))).toBe(true);
    expect(canIncrease(line({ availableQuantity: "2.0000" }, { quantity: "2.0000" }))).toBe(false);
  });

  it.each([
    [{ wholesalePrice: "15.0000" }, "15.0000"],
    [{ wholesalePrice: null }, null],
    [{ wholesalePrice: "1.3333", presentations: [{ ...box, factorToBase: "1.5000" }], selectedPresentationId: box.id }, "2.0000"],
    [{ wholesalePrice: "1.0001", presentations: [{ ...box, factorToBase: "0.5" }], selectedPresentationId: box.id }, "0.5001"],
  ])("wholesale price of %j is %j", (item, expected) => {
    expect(wholesaleUnitPrice(row(item))).toBe(expected);
  });
});
