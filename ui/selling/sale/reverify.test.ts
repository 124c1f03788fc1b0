import { describe, expect, it, vi } from "vitest";
import type { PosLookupQuery } from "../../core/api/counter";
import { ids } from "../../test/recordFixtures";
import { RecordValidationError } from "../../core/records/common";
import { errorText } from "../../core/actions/errorText";
import { prepared } from "./preparation";
import { reverifyEachLine, reverifyLines } from "./reverify";
import { box, line, row, variantB } from "./saleFixtures";

const scope = { organizationId: ids.org, branchId: ids.branch, warehouseId: ids.warehouse, priceListId: ids.priceList };

describe("re-verifying lines", () => {
  it("asks by code (else name) within the lookup limit and keeps the line's presentation", async () => {
    const fresh = row({ availableQuantity: "3.0000", presentations: [{ ...box, price: "210.0000" }] });
    const lookup = vi.fn(async (_org: string, _query: PosLookupQuery) => ({ data: [row({ variantId: variantB }), fresh] }));
    const lines = [line({ presentations: [box], selectedPresentationId: box.id, price: box.price, code: null }, { quantity: "2" })];
    const [verified] = await reverifyLines(lookup, scope, lines);
    expect(lookup).toHaveBeenCalledWith(ids.org, {
      branchId: ids.branch,
      query: "Refresco",
      priceListId: ids.priceList,
      warehouseId: ids.warehouse,
      limit: 50,
    });
    expect(verified?.quantity).toBe("2");
    expect(verified?.item).toMatchObject({
      availableQuantity: "3.0000",
      selectedPresentationId: box.id,
      price: "210.0000",
      unitName: "Caja 12",
      code: box.code,
    });
  });

  it("one missing row fails the whole re-verification; after a conflict only that line loses its stock", async () => {
    const lookup = vi.fn(async (_org: string, query: PosLookupQuery) => ({
      data: query.query === "200" ? [] : [row({ availableQuantity: "7.0000" })],
    }));
    const lines = [line(), line({ variantId: variantB, productName: "Pan", variantName: "Bolillo", code: "200" })];
    await expect(reverifyLines(lookup, scope, lines)).rejects.toThrow(
      "Pan · Bolillo: No pudimos verificar las existencias. Vuelve a buscar el producto.",
    );
    const each = await reverifyEachLine(lookup, scope, lines);
    expect(each.map((entry) => entry.item.availableQuantity)).toEqual(["7.0000", null]);
  });
});

describe("preparing the counter", () => {
  const warehouse = (id: string, overrides = {}) => ({
    id,
    branchId: ids.branch,
    name: id,
    code: id,
    status: "active" as const,
    isDefault: false,
    ...overrides,
  });
  const priceList = (id: string, overrides = {}) => ({
    id,
    organizationId: ids.org,
    name: id,
    code: id,
    status: "active" as const,
    isDefault: false,
    ...overrides,
  });

  it.each([
    [
      "the default warehouse and price list",
      [warehouse("a"), warehouse("b", { isDefault: true })],
      [priceList("p"), priceList("q", { isDefault: true })],
      "b",
      "q",
    ],
    [
      "else the first active ones",
      [warehouse("x", { status: "inactive", isDefault: true }), warehouse("a")],
      [priceList("p", { status: "archived" }), priceList("q")],
      "a",
      "q",
    ],
    ["nothing of another branch", [warehouse("a", { branchId: ids.register, isDefault: true })], [priceList("p")], null, "p"],
  ])("selects %s", (_case, warehouses, priceLists, warehouseId, priceListId) => {
    const result = prepared(ids.branch, warehouses, [], priceLists);
    expect([result.warehouseId, result.priceListId, result.registerId]).toEqual([warehouseId, priceListId, null]);
  });
});

describe("failure texts", () => {
  it.each([
    [new Error("Sin conexión con el servicio."), "Sin conexión con el servicio."],
    [new Error(""), "Respaldo."],
    ["texto", "Respaldo."],
    [
      new RecordValidationError("input", [{ path: "phone", message: "El teléfono debe tener entre 3 y 40 caracteres." }]),
      "El teléfono debe tener entre 3 y 40 caracteres.",
    ],
  ])("%o reads %j", (reason, expected) => {
    expect(errorText(reason, "Respaldo.")).toBe(expected);
  });
});
