import { describe, expect, it } from "vitest";
import { customerStanding, pointsEntry } from "./customer";
import { customer, line, row, variantB } from "./saleFixtures";
import { emptySale, saleReducer, scaleLine, type SaleAction, type SaleState } from "./saleState";

const run = (actions: SaleAction[], from: SaleState = emptySale) => actions.reduce(saleReducer, from);

describe("the sale", () => {
  it("removing the customer resets the points; a reset keeps nothing of the sale", () => {
    const withCustomer = run([
      { type: "add", item: row() },
      { type: "customer", customer: customer() },
      { type: "points", value: "40" },
      { type: "saleDiscount", value: "5" },
      { type: "note", value: "x".repeat(2100) },
    ]);
    expect(withCustomer.note).toHaveLength(2000);
    expect(run([{ type: "customer", customer: null }], withCustomer).points).toBe("0");
    const reset = run([{ type: "reset" }], withCustomer);
    expect(reset).toEqual({ ...emptySale, generation: withCustomer.generation + 1 });
  });

  it("the scale fills the most recently added line sold in fractions", () => {
    const lines = [
      line({ allowFractionalQuantity: true }),
      line({ variantId: variantB, allowFractionalQuantity: true }),
      line({ variantId: "6f7a8b9c-0d1e-4f6a-9b7c-8d9e0f1a2b3f" }),
    ];
    expect(scaleLine(lines)?.item.variantId).toBe(variantB);
    expect(scaleLine([line()])).toBeNull();
  });
});

describe("customer on the sale", () => {
  it.each([
    ["50", 120, "50"],
    ["500", 120, "120"],
    ["12a", 120, "12"],
    ["abc", 120, ""],
    ["007", 120, "7"],
  ])("points typed %j with balance %i read %j", (typed, balance, expected) => {
    expect(pointsEntry(typed, balance)).toBe(expected);
  });

  it("shows credit only when enabled", () => {
    expect(customerStanding(customer(), "MXN")).toBe("CLI-0001 · Crédito disponible $1,000.00 · 120 puntos");
    expect(customerStanding(customer({ creditEnabled: false }), "MXN")).toBe("CLI-0001 · Crédito deshabilitado · 120 puntos");
  });
});
