import { describe, expect, it } from "vitest";
import {
  canConfirmMovement,
  canTransfer,
  listFilter,
  lookupMessage,
  LOOKUP_TEXT,
  movementPreview,
  movementRequest,
  newMovementForm,
  offersOpening,
  readQuantity,
  shownQuantity,
  transferRequest,
} from "./inventoryRules";
import { inventoryRow } from "./inventoryFixtures";

describe("fixed-point movement previews", () => {
  it.each([
    { current: "12.0000", entered: "3", direction: "in", movement: "+3", result: "15.0000", negative: false },
    { current: "2.5000", entered: "3", direction: "out", movement: "−3", result: "-0.5000", negative: true },
    { current: "0.1000", entered: "0.2", direction: "in", movement: "+0.2", result: "0.3000", negative: false },
    {
      current: "99999999999999.9999",
      entered: "0.0001",
      direction: "in",
      movement: "+0.0001",
      result: "100000000000000.0000",
      negative: false,
    },
    { current: "5.0000", entered: "1.23456", direction: "out", movement: "−1.2345", result: "3.7655", negative: false },
    { current: "5.0000", entered: "abc", direction: "out", movement: "−0", result: "5.0000", negative: false },
    { current: "5.0000", entered: "", direction: "in", movement: "+0", result: "5.0000", negative: false },
    { current: "5.0000", entered: "5", direction: "out", movement: "−5", result: "0.0000", negative: false },
  ] as const)("$current $direction $entered → $result", ({ current, entered, direction, movement, result, negative }) => {
    const preview = movementPreview(current, entered, direction);
    expect(preview.movement).toBe(movement);
    expect(preview.result).toBe(result);
    expect(preview.negative).toBe(negative);
  });

  it.each([
    ["12", 120000n],
    [".5", 5000n],
    ["3.", 30000n],
    ["1.23456", 12345n],
    ["-1", null],
    ["1e3", null],
    ["", null],
  ] as const)("reads %j as %s ten-thousandths", (text, value) => {
    expect(readQuantity(text)).toBe(value);
  });

  it.each([
    ["12.5000", "12.5"],
    ["3.0000", "3"],
    ["0.0500", "0.05"],
    ["-2.0000", "-2"],
    ["10", "10"],
  ])("shows %s as %s", (text, shown) => expect(shownQuantity(text)).toBe(shown));
});

describe("movement dialog", () => {
  const form = newMovementForm("adjustment");
  it.each([
    { name: "empty quantity", patch: { quantity: "" }, current: "4.0000", ok: false },
    { name: "an inflow", patch: { quantity: "2" }, current: "4.0000", ok: true },
    { name: "an outflow leaving zero", patch: { quantity: "4", direction: "out" }, current: "4.0000", ok: true },
    { name: "an outflow below zero", patch: { quantity: "3", direction: "out" }, current: "2.5000", ok: false },
  ] as const)("$name may be confirmed: $ok", ({ patch, current, ok }) => {
    expect(canConfirmMovement({ ...form, ...patch }, current)).toBe(ok);
  });

  it("sends the trimmed note only when there is one, and opening without direction or reason", () => {
    const row = inventoryRow();
    expect(movementRequest({ ...form, quantity: " 2 ", note: "  " }, row)).toEqual({
      warehouseId: row.warehouse.id,
      variantId: row.variantId,
      quantity: "2",
      direction: "in",
      reasonCode: "count_correction",
    });
    expect(movementRequest({ ...newMovementForm("opening"), quantity: "7", note: " primera " }, row)).toEqual({
      warehouseId: row.warehouse.id,
      variantId: row.variantId,
      quantity: "7",
      note: "primera",
    });
  });

  it.each([
    ["0.0000", true],
    ["0.5000", false],
    ["3.0000", false],
  ])("offers Carga inicial for %s: %s", (quantity, offered) => {
    expect(offersOpening({ quantity })).toBe(offered);
  });
});

describe("transfer dialog", () => {
  it.each([
    { destination: "w2", quantity: "5", available: "5.0000", ok: true, name: "exactly the available stock" },
    { destination: "w2", quantity: "5.0001", available: "5.0000", ok: false, name: "one ten-thousandth more" },
    { destination: "w2", quantity: "0", available: "5.0000", ok: false, name: "zero" },
    { destination: "w2", quantity: "0.0000", available: "5.0000", ok: false, name: "zero with decimals" },
    { destination: "w2", quantity: "1.12345", available: "5.0000", ok: false, name: "five decimals" },
    { destination: "", quantity: "1", available: "5.0000", ok: false, name: "no destination" },
    { destination: "w2", quantity: "0.5", available: "0.5000", ok: true, name: "a fraction" },
  ])("$name: $ok", ({ destination, quantity, available, ok }) => {
    expect(canTransfer(destination, quantity, available)).toBe(ok);
  });

  it("sends one line for the row's variant", () => {
    const row = inventoryRow();
    expect(transferRequest(row, "w2", " 5 ", "")).toEqual({
      sourceWarehouseId: row.warehouse.id,
      destinationWarehouseId: "w2",
      lines: [{ variantId: row.variantId, quantity: "5" }],
    });
  });
});

describe("code lookup and list query", () => {
  it.each([
    { variants: [], message: LOOKUP_TEXT.none },
    { variants: ["a", "a"], message: LOOKUP_TEXT.one },
    { variants: ["a", "b"], message: LOOKUP_TEXT.many },
  ])("$variants → $message", ({ variants, message }) => {
    expect(lookupMessage(variants.map((variantId) => ({ variantId })))).toBe(message);
  });

  it.each([
    { query: { search: " leche ", exactCode: null, warehouseId: "" }, cursor: null, expected: { limit: 30, search: "leche" } },
    {
      query: { search: "750", exactCode: "750", warehouseId: "w1" },
      cursor: "c2",
      expected: { limit: 30, warehouseId: "w1", exactCode: "750", cursor: "c2" },
    },
    { query: { search: "  ", exactCode: null, warehouseId: "" }, cursor: null, expected: { limit: 30 } },
  ])("sends only what is set: $expected", ({ query, cursor, expected }) => {
    expect(listFilter(query, cursor)).toEqual(expected);
  });
});
