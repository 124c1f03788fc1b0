import { describe, expect, it } from "vitest";
import { ids } from "../../test/recordFixtures";
import {
  adjustmentPreview,
  adjustmentRequest,
  canRegister,
  currentQuantity,
  newAdjustment,
  quantityProblem,
  type AdjustmentForm,
} from "./adjustment";
import { inventoryRow, productIds, variant, warehouse } from "./catalogFixtures";

const form = (overrides: Partial<AdjustmentForm> = {}): AdjustmentForm => ({
  variantId: ids.variant,
  warehouseId: ids.warehouse,
  direction: "in",
  quantity: "3",
  note: "",
  ...overrides,
});

describe("stock adjustment", () => {
  it.each([
    ["an inflow adds", "2.5000", form(), "Movimiento: +3 · Resultante: 5.5", false],
    ["an outflow below zero blocks", "2.5000", form({ direction: "out" }), "Movimiento: −3 · Resultante: −0.5", true],
    [
      "an outflow to exactly zero is fine",
      "3.0000",
      form({ direction: "out", quantity: "3.0000" }),
      "Movimiento: −3 · Resultante: 0",
      false,
    ],
    ["fractions stay exact", "0.1000", form({ quantity: "0.2" }), "Movimiento: +0.2 · Resultante: 0.3", false],
    [
      "without a loaded row the service decides",
      null,
      form({ direction: "out", quantity: "9" }),
      "Movimiento: −9 · Resultante: Se validará al registrar",
      false,
    ],
  ] as const)("%s", (_name, current, input, line, negative) => {
    expect(adjustmentPreview(input, current)).toEqual({ line, negative });
    expect(canRegister(input, current)).toBe(!negative);
  });

  it.each([
    ["no variant", form({ variantId: "" })],
    ["no warehouse", form({ warehouseId: "" })],
    ["no quantity", form({ quantity: "  " })],
  ])("cannot register with %s", (_name, input) => {
    expect(canRegister(input, "5.0000")).toBe(false);
  });

  it.each([
    ["3", null],
    ["0.0001", null],
    ["0", "La cantidad debe ser mayor que cero."],
    ["1.23456", "Usa una cantidad positiva con máximo 4 decimales."],
    ["-2", "Usa una cantidad positiva con máximo 4 decimales."],
  ])("quantity %s", (quantity, problem) => {
    expect(quantityProblem(quantity)).toBe(problem);
  });

  it("presets the only active variant and the default warehouse", () => {
    const warehouses = [warehouse({ id: productIds.otherWarehouse, isDefault: false }), warehouse()];
    expect(newAdjustment([variant()], warehouses)).toMatchObject({ variantId: ids.variant, warehouseId: ids.warehouse });
    const two = [variant(), variant({ id: productIds.redM })];
    expect(newAdjustment(two, [warehouse({ isDefault: false })])).toMatchObject({ variantId: "", warehouseId: ids.warehouse });
    expect(newAdjustment([variant(), variant({ id: productIds.redM, status: "inactive" })], [])).toMatchObject({
      variantId: ids.variant,
      warehouseId: "",
    });
  });

  it("reads the stock of the chosen variant in the chosen warehouse", () => {
    const rows = [inventoryRow("1.0000"), inventoryRow("7.0000", { variantId: productIds.redM })];
    expect(currentQuantity(rows, productIds.redM, ids.warehouse)).toBe("7.0000");
    expect(currentQuantity(rows, ids.variant, productIds.otherWarehouse)).toBeNull();
  });

  it("sends a count correction with the trimmed note only when not blank", () => {
    expect(adjustmentRequest(form({ quantity: " 2 ", note: "  conteo  " }))).toEqual({
      warehouseId: ids.warehouse,
      variantId: ids.variant,
      direction: "in",
      quantity: "2",
      reasonCode: "count_correction",
      note: "conteo",
    });
    expect(adjustmentRequest(form({ note: "   " }))).not.toHaveProperty("note");
  });
});
