import { describe, expect, it } from "vitest";
import { parseInventoryLots, parseStockCount, type StockCount } from "../../core/records/inventory";
import {
  alertTone,
  ALERT_LABELS,
  canFlipLots,
  captureLines,
  capturedFields,
  filterOptions,
  lotLines,
  policyRequest,
  thresholdDays,
} from "./advancedRules";
import { inventoryRow, VARIANT, W1 } from "./inventoryFixtures";

const ids = ["11111111-1111-4111-8111-111111111111", "22222222-2222-4222-8222-222222222222", "33333333-3333-4333-8333-333333333333"];
const count = (counted: (string | null)[]): StockCount =>
  parseStockCount({
    id: "44444444-4444-4444-8444-444444444444",
    warehouseName: "Bodega Centro",
    mode: "blind",
    status: "counting",
    lines: counted.map((value, index) => ({
      id: ids[index],
      variantId: ids[index],
      productName: `Producto ${index + 1}`,
      variantTitle: "Default",
      primaryCode: null,
      expectedQuantity: null,
      countedQuantity: value,
      difference: null,
    })),
  });

describe("count capture", () => {
  it.each([
    {
      name: "only the entered lines go; a blank line is not a counted zero",
      fields: ["5", "", "0"],
      sent: [
        [0, "5"],
        [2, "0"],
      ],
    },
    { name: "whitespace counts as blank", fields: ["  ", "2.5", ""], sent: [[1, "2.5"]] },
    {
      name: "every line entered",
      fields: ["1", "2", "3"],
      sent: [
        [0, "1"],
        [1, "2"],
        [2, "3"],
      ],
    },
  ])("$name", ({ fields, sent }) => {
    const entered = Object.fromEntries(fields.map((value, index) => [ids[index], value]));
    const result = captureLines(count([null, null, null]), entered);
    expect(result.problem).toBeNull();
    expect(result.lines).toEqual(sent.map(([index, value]) => ({ variantId: ids[index as number], countedQuantity: value })));
  });

  it.each([
    { fields: ["", "", ""], problem: "Escribe al menos una cantidad contada." },
    { fields: ["-1", "", ""], problem: "Revisa la cantidad de Producto 1: usa una cantidad no negativa con máximo 4 decimales." },
    { fields: ["", "1.23456", ""], problem: "Revisa la cantidad de Producto 2: usa una cantidad no negativa con máximo 4 decimales." },
  ])("refuses $fields before sending", ({ fields, problem }) => {
    const entered = Object.fromEntries(fields.map((value, index) => [ids[index], value]));
    expect(captureLines(count([null, null, null]), entered)).toEqual({ lines: [], problem });
  });

  it("fills the fields from the saved counts, blank where none", () => {
    expect(capturedFields(count(["12.5000", null, "0.0000"]))).toEqual({ [ids[0]!]: "12.5", [ids[1]!]: "", [ids[2]!]: "0" });
  });
});

describe("alerts", () => {
  it.each([
    ["normal", "Normal", "success"],
    ["low", "Bajo mínimo", "warning"],
    ["reorder", "Reorden", "warning"],
    ["out_of_stock", "Agotado", "warning"],
    ["overstock", "Excedido", "info"],
  ] as const)("%s reads %s with a %s tone", (status, label, tone) => {
    expect(ALERT_LABELS[status]).toBe(label);
    expect(alertTone(status)).toBe(tone);
  });

  it("sends empty optional policy figures as null", () => {
    expect(policyRequest({ minimum: " 2 ", reorder: "4", maximum: "", preferred: " " })).toEqual({
      minimumStock: "2",
      reorderPoint: "4",
      maximumStock: null,
      preferredStock: null,
    });
  });
});

describe("lots", () => {
  const lot = {
    id: ids[0],
    lotCode: "YOG-B02",
    variantId: VARIANT,
    productName: "Yogurt bebible fresa 250 g",
    warehouseId: W1,
    warehouseName: "Bodega Centro",
    acquiredAt: "2026-11-25T15:00:00.000Z",
    supplierName: null,
    expiryStatus: "expiring_soon",
    quantity: "9.0000",
    received: "12.0000",
    sold: "2.0000",
    transferredOut: "0.0000",
    adjusted: "-1.0000",
  };

  it("reads a lot list and writes its lines", () => {
    const [parsed] = parseInventoryLots({ data: [lot] });
    expect(lotLines(parsed!)).toEqual({
      title: "YOG-B02 · Yogurt bebible fresa 250 g",
      origin: "Bodega Centro · recibido 25 nov 2026 · proveedor —",
      stock: "Stock 9",
      history: "Recibido 12 · vendido 2 · transferido 0 · ajustado -1",
    });
  });

  it.each([
    { name: "an unknown expiry status", patch: { expiryStatus: "soon" } },
    { name: "a quantity that is not decimal text", patch: { quantity: 9 } },
    { name: "a receipt date without time", patch: { acquiredAt: "2026-11-25" } },
  ])("refuses $name", ({ patch }) => {
    expect(() => parseInventoryLots({ data: [{ ...lot, ...patch }] })).toThrow();
  });

  it.each([
    ["45", 45],
    ["", 30],
    ["abc", 30],
    ["0", 30],
    ["3651", 30],
    ["2.5", 30],
  ])("threshold %j is sent as %d days", (text, days) => expect(thresholdDays(text)).toBe(days));

  it("switches tracking only while no loaded row of the variant holds stock", () => {
    expect(canFlipLots([inventoryRow({ quantity: "0.0000" }), inventoryRow({ quantity: "0.0000" })], VARIANT)).toBe(true);
    expect(canFlipLots([inventoryRow({ quantity: "0.0000" }), inventoryRow({ quantity: "0.5000" })], VARIANT)).toBe(false);
    expect(canFlipLots([inventoryRow({ quantity: "3.0000", variantId: ids[0] })], VARIANT)).toBe(true);
  });

  it("filters the options by label or code, ignoring case", () => {
    const options = [
      { variantId: "a", label: "Leche entera 1 L · Default", code: "7501055300014", trackLots: false },
      { variantId: "b", label: "Yogurt bebible fresa 250 g · Default", code: null, trackLots: true },
    ];
    expect(filterOptions(options, "YOGURT").map((o) => o.variantId)).toEqual(["b"]);
    expect(filterOptions(options, "300014").map((o) => o.variantId)).toEqual(["a"]);
    expect(filterOptions(options, " ").length).toBe(2);
  });
});
