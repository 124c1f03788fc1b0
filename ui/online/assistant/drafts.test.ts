import { describe, expect, it } from "vitest";
import type { ProductDraft } from "../../core/records/help";
import { branchWarehouses, canCreate, createdText, draftFacts, isExpired, needsWarehouse, taxText } from "./drafts";

const draft = (over: Partial<ProductDraft> = {}): ProductDraft => ({
  name: "Gorra",
  price: "150.0000",
  taxRate: "0.1600",
  taxIncluded: true,
  category: null,
  colors: [],
  sizes: [],
  quantityPerVariant: null,
  confirmationToken: "tok",
  expiresAt: 10_000,
  ...over,
});

describe("product drafts", () => {
  it.each([
    [draft(), "IVA: 16% incluido", "Existencia: 0 por variante."],
    [
      draft({ taxRate: "0.0800", taxIncluded: false, colors: ["rojo", "azul"] }),
      "IVA: 8% no incluido",
      "Colores: rojo, azul. Existencia: 0 por variante.",
    ],
    [
      draft({ taxRate: "0.0000", sizes: ["CH"], quantityPerVariant: "2.5000" }),
      "IVA: 0% incluido",
      "Tallas: CH. Existencia: 2.5 por variante.",
    ],
  ])("reads %#", (d, tax, facts) => {
    expect(taxText(d)).toBe(tax);
    expect(draftFacts(d)).toBe(facts);
  });

  it.each([
    [null, false],
    ["0", false],
    ["0.0000", false],
    ["2", true],
    ["0.5000", true],
  ])("stock per variant %j needs a warehouse: %s", (quantity, needed) => {
    expect(needsWarehouse(draft({ quantityPerVariant: quantity }))).toBe(needed);
  });

  it("can be created only while unexpired, allowed, idle and with its warehouse", () => {
    const ready = { busy: false, expired: false, canImport: true, warehouseId: "" };
    expect(canCreate(draft({ quantityPerVariant: "0" }), ready)).toBe(true);
    expect(canCreate(draft({ quantityPerVariant: "2" }), ready)).toBe(false);
    expect(canCreate(draft({ quantityPerVariant: "2" }), { ...ready, warehouseId: "w" })).toBe(true);
    expect(canCreate(draft(), { ...ready, expired: true })).toBe(false);
    expect(canCreate(draft(), { ...ready, canImport: false })).toBe(false);
    expect(canCreate(draft(), { ...ready, busy: true })).toBe(false);
  });

  it.each([
    [9_999, false],
    [10_000, true],
    [10_001, true],
  ])("at %i the draft expired: %s", (now, expired) => {
    expect(isExpired(draft(), now)).toBe(expired);
  });

  it("names the variants made and preselects the branch's default warehouse", () => {
    expect(createdText("Gorra", 1)).toBe("Producto creado: Gorra. 1 variante.");
    expect(createdText("Gorra", 4)).toBe("Producto creado: Gorra. 4 variantes.");
    const w = (id: string, branchId: string, isDefault: boolean, status = "active") => ({ id, branchId, isDefault, status });
    expect(branchWarehouses([w("a", "b1", false), w("x", "b2", true), w("c", "b1", true), w("d", "b1", false, "inactive")], "b1")).toEqual({
      options: [w("a", "b1", false), w("c", "b1", true)],
      preselected: "c",
    });
    expect(branchWarehouses([w("a", "b1", false)], "b1").preselected).toBe("a");
    expect(branchWarehouses([], "b1").preselected).toBe("");
  });
});
