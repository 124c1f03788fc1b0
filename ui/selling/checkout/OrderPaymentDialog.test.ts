import { describe, expect, it } from "vitest";
import { startingRows } from "./OrderPaymentDialog";

describe("starting payments of a web order", () => {
  it.each([
    ["0.0000", "cash", []],
    ["39.0000", "cash", [{ method: "cash", amount: "39.00", tenderedAmount: "39.00" }]],
    ["39.0000", "other", [{ method: "other", amount: "39.00", tenderedAmount: "" }]],
  ] as const)("%s with %s", (total, method, expected) => {
    expect(startingRows(total, method).map(({ method: m, amount, tenderedAmount }) => ({ method: m, amount, tenderedAmount }))).toEqual(
      expected,
    );
  });
});
