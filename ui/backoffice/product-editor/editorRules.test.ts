import { describe, expect, it } from "vitest";
import type { ProductCode } from "../../core/records/products";
import { comboKey } from "./combinations";
import { newForm, priceText, type Combination, type EditorForm } from "./editorForm";
import {
  comboPrices,
  emptyCombination,
  productBody,
  propagateGeneralPrice,
  repeatedCodeFields,
  sameAmount,
  saveProblem,
  stockProblem,
  stockToSend,
  variantCodeEntries,
} from "./editorRules";

const MENUDEO = "11111111-1111-4111-8111-111111111111";
const MAYOREO = "22222222-2222-4222-8222-222222222222";
const UNIT = "33333333-3333-4333-8333-333333333333";

let n = 0;
const form = (over: Partial<EditorForm> = {}): EditorForm => ({
  ...newForm({ units: [], priceLists: [], services: false, fashion: false, warehouseId: "w1", newId: () => `id${++n}` }),
  name: "Playera",
  unitId: UNIT,
  generalPrice: "100",
  ...over,
});

const combo = (values: string[], over: Partial<Combination> = {}): Combination => ({ ...emptyCombination(values), ...over });

const stored = (codeType: ProductCode["codeType"], code: string, extra: Partial<ProductCode> = {}): ProductCode => ({
  id: `c-${code}`,
  codeType,
  code,
  label: null,
  isPrimary: false,
  presentationId: null,
  ...extra,
});

describe("prices", () => {
  it.each([
    ["10.5000", "10.50"],
    ["10.0000", "10.00"],
    ["10.1250", "10.125"],
    ["0.0001", "0.0001"],
  ])("stored %s shows as %s", (stored, shown) => {
    expect(priceText(stored)).toBe(shown);
  });

  it.each([
    ["10.5", "10.50", true],
    ["10", "10.0000", true],
    ["10.5", "10.05", false],
    ["100", "10", false],
  ])("%s and %s are the same amount: %s", (a, b, same) => {
    expect(sameAmount(a, b)).toBe(same);
  });

  it("a new general price moves only the combinations that followed the old one in the default list", () => {
    const combos = {
      a: combo(["Azul", "CH"], { prices: { [MENUDEO]: "100.00", [MAYOREO]: "100" } }),
      b: combo(["Azul", "M"], { prices: { [MENUDEO]: "120" } }),
      c: combo(["Azul", "G"], { prices: { [MENUDEO]: "" } }),
      d: combo(["Rojo", "CH"], { prices: { [MAYOREO]: "100" } }),
    };
    const next = propagateGeneralPrice(combos, MENUDEO, "100", "110");
    expect(next.a?.prices).toEqual({ [MENUDEO]: "110", [MAYOREO]: "100" });
    expect(next.b).toBe(combos.b);
    expect(next.c).toBe(combos.c);
    expect(next.d).toBe(combos.d);
  });

  it.each([
    ["the general price alone", {}, [[MENUDEO, "100"]]],
    ["an own price in the default list wins", { [MENUDEO]: "90" }, [[MENUDEO, "90"]]],
    [
      "an own price in another list is added",
      { [MAYOREO]: "80" },
      [
        [MENUDEO, "100"],
        [MAYOREO, "80"],
      ],
    ],
    ["blank own prices use the general price", { [MENUDEO]: " " }, [[MENUDEO, "100"]]],
  ])("combination prices: %s", (_name, prices, sent) => {
    expect(comboPrices({ prices }, "100", MENUDEO).map((price) => [price.priceListId, price.amount])).toEqual(sent);
  });

  it("the general price of a variant product stays under the default list whichever list the combinations show", () => {
    const values = ["Azul", "CH"];
    const body = productBody(
      form({
        productType: "variant",
        rows: [{ id: "r", name: "Azul", values: "CH" }],
        combos: { [comboKey(values)]: combo(values, { prices: { [MAYOREO]: "80" } }) },
        comboList: MAYOREO,
      }),
      MENUDEO,
      null,
    );
    const variants = body.variants as unknown as { prices: { priceListId: string; amount: string }[] }[];
    expect(variants[0]?.prices).toEqual([
      { priceListId: MENUDEO, amount: "100" },
      { priceListId: MAYOREO, amount: "80" },
    ]);
  });
});

describe("codes sent for a variant", () => {
  it.each([
    {
      name: "new fields: the EAN is primary, the internal code carries generated",
      stored: [],
      fields: { internal: "VSK-000001", generated: true, supplier: "PROV-1", barcode: "4006381333931" },
      sent: [
        ["internal", "VSK-000001", false, true],
        ["sku", "PROV-1", false, undefined],
        ["ean", "4006381333931", true, undefined],
      ],
    },
    {
      name: "a wrong check digit goes as alternate; internal is then primary",
      stored: [],
      fields: { internal: "VSK-2", generated: false, supplier: "", barcode: "4006381333932" },
      sent: [
        ["internal", "VSK-2", true, undefined],
        ["alternate", "4006381333932", false, undefined],
      ],
    },
    {
      name: "a barcode left as stored keeps its stored type, and the stored primary type stays primary",
      stored: [
        stored("ean", "4006381333932", { isPrimary: true }),
        stored("internal", "VSK-9"),
        stored("alternate", "EXTRA", { label: "Caja vieja" }),
      ],
      fields: { internal: "VSK-9", generated: false, supplier: "", barcode: "4006381333932" },
      sent: [
        ["alternate", "EXTRA", false, undefined],
        ["internal", "VSK-9", false, undefined],
        ["ean", "4006381333932", true, undefined],
      ],
    },
    {
      name: "full-width digits are detected and sent as ASCII; a UPC-A is upc",
      stored: [],
      fields: { internal: "", generated: false, supplier: "", barcode: "０３６０００２９１４５２" },
      sent: [["upc", "036000291452", true, undefined]],
    },
    {
      name: "only a supplier key: it is primary",
      stored: [],
      fields: { internal: "", generated: false, supplier: "P-1", barcode: "" },
      sent: [["sku", "P-1", true, undefined]],
    },
  ])("$name", ({ stored: codes, fields, sent }) => {
    const entries = variantCodeEntries(codes, fields);
    expect(entries.map((entry) => [entry.codeType, entry.code, entry.isPrimary, entry.generated])).toEqual(sent);
    if (codes.some((code) => code.label)) expect(entries[0]?.label).toBe("Caja vieja");
  });

  it.each([
    [{ internal: "abc-1" }, { internal: "ABC-1" }, ["combo:a.internal", "combo:b.internal"]],
    [{ barcode: "４００６３８１３３３９３１" }, { supplier: "4006381333931" }, ["combo:a.barcode", "combo:b.supplier"]],
    [{ internal: "X1" }, { internal: "X2" }, []],
    [{ internal: "" }, { internal: " " }, []],
  ])("repeated codes across combinations %j / %j", (a, b, fields) => {
    const codes = (over: object) => ({ internal: "", generated: false, supplier: "", barcode: "", ...over });
    const f = form({ productType: "variant", combos: { a: combo(["A"], { codes: codes(a) }), b: combo(["B"], { codes: codes(b) }) } });
    expect([...repeatedCodeFields(f, ["a", "b"])].sort()).toEqual(fields);
  });

  it("a presentation's barcode repeating the product's code is a repeat", () => {
    const f = form({
      codes: { internal: "CAJA-1", generated: false, supplier: "", barcode: "" },
      presentations: [{ key: "p1", id: null, unitId: null, name: "Caja", factor: "12", barcode: "caja-1" }],
    });
    expect([...repeatedCodeFields(f, [])].sort()).toEqual(["presentation:p1", "simple.internal"]);
    expect(saveProblem(f, { defaultList: MENUDEO, opensStock: false, panelsBusy: false, wholesaleLoadFailed: false })).toBe(
      "Hay códigos repetidos dentro del producto. Corrígelos antes de guardar.",
    );
  });
});

describe("initial stock", () => {
  it.each([
    ["", false, 0, null, null],
    ["0", false, 0, null, null],
    ["0.0", true, 1, null, null],
    ["12", false, 0, null, "12"],
    ["05", false, 0, "Revisa el stock inicial. Usa unidades enteras y positivas.", "05"],
    ["-1", false, 0, "Revisa el stock inicial. Usa unidades enteras y positivas.", "-1"],
    ["1.25", false, 0, "Revisa el stock inicial. Usa unidades enteras y positivas.", "1.25"],
    ["1.25", true, 1, "Revisa el stock inicial. Usa hasta 1 decimales.", "1.25"],
    ["1.25", true, 2, null, "1.25"],
    ["1.5", true, 0, null, "1.5"],
  ] as const)("%j (fractional %s, precision %d)", (text, fractional, precision, problem, sent) => {
    expect(stockProblem(text, fractional, precision)).toBe(problem);
    expect(stockToSend(text)).toBe(sent);
  });
});

describe("checks before saving", () => {
  const context = { defaultList: MENUDEO, opensStock: true, panelsBusy: false, wholesaleLoadFailed: false };
  it.each([
    ["a fine simple product", {}, context, null],
    ["no general price", { generalPrice: "" }, context, "Revisa los precios: usa un importe no negativo con hasta 4 decimales."],
    [
      "five decimals in another list",
      { prices: { [MAYOREO]: "1.00001" } },
      context,
      "Revisa los precios: usa un importe no negativo con hasta 4 decimales.",
    ],
    ["stock without warehouse", { stock: "3", warehouseId: "" }, context, "Selecciona un almacén para registrar el stock inicial."],
    ["zero stock needs no warehouse", { stock: "0", warehouseId: "" }, context, null],
    [
      "a repeated colour",
      {
        productType: "variant" as const,
        rows: [
          { id: "1", name: "Azul", values: "M" },
          { id: "2", name: "AZUL", values: "G" },
        ],
      },
      context,
      "Cada color debe aparecer una sola vez y sus tallas no deben repetirse.",
    ],
    [
      "a repeated generic value",
      { productType: "variant" as const, mode: "generic" as const, rows: [{ id: "1", name: "Sabor", values: "Fresa, fresa" }] },
      context,
      "Quita los valores repetidos de las opciones.",
    ],
    ["no row in use", { productType: "variant" as const }, context, "Completa el color y las tallas de cada fila utilizada."],
    [
      "a generic row without name",
      { productType: "variant" as const, mode: "generic" as const, rows: [{ id: "1", name: "", values: "A" }] },
      context,
      "Completa el nombre y los valores de cada opción utilizada.",
    ],
    ["wholesale failed to load", {}, { ...context, wholesaleLoadFailed: true }, "No se cargó el mayoreo. Reintenta antes de guardar."],
    [
      "a panel still loading",
      {},
      { ...context, panelsBusy: true },
      "Espera a que terminen de cargar la imagen, el mayoreo y los datos fiscales.",
    ],
  ])("%s", (_name, over, ctx, problem) => {
    expect(saveProblem(form(over), ctx)).toBe(problem);
  });
});

describe("the write body", () => {
  it("a simple stocked product sends its box and no components; a kit sends components and no boxes", () => {
    const base = form({
      prices: { [MAYOREO]: "90", other: "" },
      presentations: [{ key: "new-1", id: null, unitId: null, name: " Caja 12 ", factor: "12", barcode: "CAJA-12" }],
      components: [{ key: "k", variantId: "v1", quantity: "" }],
      tax: "exempt",
      fractional: false,
      precision: 3,
    });
    const body = productBody(base, MENUDEO, { imageKey: "products/a.jpg", imageUrl: "http://x/a.jpg" });
    expect(body).toMatchObject({
      productType: "simple",
      taxTreatment: "exempt",
      taxRate: "0.0000",
      quantityPrecision: 0,
      trackInventory: true,
      imageUrl: "products/a.jpg",
      description: null,
      categoryId: null,
      prices: [
        { priceListId: MAYOREO, amount: "90" },
        { priceListId: MENUDEO, amount: "100" },
      ],
      presentations: [{ key: "new-1", name: "Caja 12", factorToBase: "12", codes: [{ codeType: "alternate", code: "CAJA-12" }] }],
      components: [],
    });
    const kit = productBody({ ...base, catalogKind: "bundle", trackInventory: true }, MENUDEO, null);
    expect(kit).toMatchObject({
      trackInventory: false,
      presentations: [],
      components: [{ componentVariantId: "v1", quantityRequired: "1" }],
    });
  });
});
