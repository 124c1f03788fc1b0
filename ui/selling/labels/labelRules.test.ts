import { describe, expect, it } from "vitest";
import type { LabelCode, LabelTemplate } from "../../core/records/labels";
import { labelVariant as variant } from "./labelFixtures";
import {
  accessibleOutput,
  addToQueue,
  canPrint,
  clampQuantity,
  codeOptionLabel,
  drawnSize,
  labelPrice,
  MAX_ENTRIES,
  presetInput,
  PRESETS,
  printerLabels,
  queueSummary,
  refreshQueue,
  templateProblem,
  totalLabels,
  withGeneratedCode,
  type QueueEntry,
  type TemplatePreset,
} from "./labelRules";

const code = (id: string, codeType: string, value: string, isPrimary = false): LabelCode => ({ id, codeType, code: value, isPrimary });

const template: LabelTemplate = {
  id: "t",
  name: "Anaquel",
  widthMm: 50,
  heightMm: 30,
  orientation: "landscape",
  defaultSymbology: "auto",
  barcodeHeightMm: 10,
  status: "active",
  config: presetInput(PRESETS[0] as TemplatePreset).config as LabelTemplate["config"],
};

const queueOf = (quantities: number[]): QueueEntry[] =>
  quantities.map((quantity, n) => ({ variant: variant(n), quantity, codeId: null, symbology: "auto" as const }));

describe("the print queue", () => {
  it("adds a variant once, with quantity 1, its best code and automatic symbology", () => {
    const sku = code("c1", "sku", "A-1");
    const supplier = code("c2", "supplier", "PRV-9");
    let queue = addToQueue([], variant(1, [supplier, sku]));
    queue = addToQueue(queue, variant(1, [supplier, sku]));
    expect(queue).toEqual([{ variant: variant(1, [supplier, sku]), quantity: 1, codeId: "c1", symbology: "auto" }]);
    expect(addToQueue([], variant(2))[0]?.codeId).toBeNull();
  });

  it("holds at most 50 variants: the 51st is not queued", () => {
    let queue: QueueEntry[] = [];
    for (let n = 0; n < 51; n += 1) queue = addToQueue(queue, variant(n));
    expect(queue).toHaveLength(MAX_ENTRIES);
    expect(queue[MAX_ENTRIES - 1]?.variant.variantId).toBe("v49");
  });

  it.each([
    ["900", 500],
    ["500", 500],
    ["3", 3],
    ["2.7", 2],
    ["0", 1],
    ["-4", 1],
    ["", 1],
    ["abc", 1],
  ])("a quantity typed as %j becomes %i", (typed, expected) => {
    expect(clampQuantity(typed)).toBe(expected);
  });

  it.each([
    [[1], true, "1 productos o tallas · 1 etiquetas"],
    [[500, 500], true, "2 productos o tallas · 1000 etiquetas"],
    [[500, 500, 1], false, "3 productos o tallas · 1001 etiquetas"],
    [[], false, "0 productos o tallas · 0 etiquetas"],
  ])("quantities %j: printable %s", (quantities, printable, summary) => {
    const queue = queueOf(quantities);
    expect(canPrint(queue, template)).toBe(printable);
    expect(canPrint(queue, null)).toBe(false);
    expect(queueSummary(queue)).toBe(summary);
  });

  it("keeps entries without a fresh row when the price list changes", () => {
    const queue = queueOf([2, 3]);
    const fresh = { ...variant(1), price: "16.5000", priceListName: "Mayoreo" };
    const refreshed = refreshQueue(queue, [fresh]);
    expect(refreshed.map((entry) => entry.variant.price)).toEqual(["18.0000", "16.5000"]);
    expect(refreshed.map((entry) => entry.quantity)).toEqual([2, 3]);
  });

  it("selects a generated internal code and prints it as Code 128", () => {
    const generated = code("new", "internal", "VSK-000001", true);
    const entry = withGeneratedCode(queueOf([4])[0] as QueueEntry, generated);
    expect(entry).toMatchObject({ codeId: "new", symbology: "code128", quantity: 4 });
    expect(printerLabels([entry], template)).toHaveLength(4);
    expect(printerLabels([entry], template)[0]).toEqual({
      title: "Producto 0",
      code: "VSK-000001",
      price: "18.0000",
      widthMm: 50,
      heightMm: 30,
    });
    expect(totalLabels([entry])).toBe(4);
  });
});

describe("label text", () => {
  it.each([
    [code("a", "ean", "7501055300013", true), "Principal · EAN · 7501055300013"],
    [
      { ...code("b", "ean", "7501055350018"), presentationName: "Caja con 12", factorToBase: "12.0000" },
      "Caja con 12 (12.0000 base) · EAN · 7501055350018",
    ],
    [code("c", "supplier", "PRV-1"), "Clave del proveedor · PRV-1"],
  ])("code option %#", (input, expected) => {
    expect(codeOptionLabel(input)).toBe(expected);
  });

  it.each([
    ["landscape", 30, 50, { widthMm: 50, heightMm: 30 }],
    ["landscape", 50, 30, { widthMm: 50, heightMm: 30 }],
    ["portrait", 50, 30, { widthMm: 30, heightMm: 50 }],
  ] as const)("a %s template of %i × %i mm is drawn %j", (orientation, widthMm, heightMm, expected) => {
    expect(drawnSize({ orientation, widthMm, heightMm })).toEqual(expected);
  });

  it("describes the sheet and the prices", () => {
    expect(accessibleOutput([])).toBe("Salida accesible: ninguna etiqueta.");
    // A simple product's only variant ("Default") adds no word; a named one does.
    expect(accessibleOutput(queueOf([2, 1]))).toBe("Salida accesible: Producto 0, 2; Producto 1, 1.");
    const [sized] = queueOf([1]);
    expect(accessibleOutput([{ ...sized!, variant: { ...sized!.variant, variantName: "Azul / M" } }])).toBe(
      "Salida accesible: Producto 0 Azul / M, 1.",
    );
    expect(labelPrice(null, "MXN")).toBe("Sin precio");
    expect(labelPrice("18.1250", "MXN")).toMatch(/18\.125/);
    expect(labelPrice("18.0000", "MXN")).toMatch(/18\.00/);
  });
});

describe("templates", () => {
  it.each(PRESETS.map((preset) => [preset.name, preset] as const))("the preset %s is a valid template", (_name, preset) => {
    const input = presetInput(preset) as unknown as LabelTemplate;
    expect(templateProblem({ ...input, id: "x", status: "active" })).toBeNull();
  });

  it.each([
    [{ name: "  " }, "Captura un nombre de hasta 120 caracteres."],
    [{ widthMm: 19 }, "El ancho debe estar entre 20 y 200 mm."],
    [{ heightMm: 201 }, "El alto debe estar entre 15 y 200 mm."],
    [{ barcodeHeightMm: 30 }, "La altura del barcode debe ser menor que la etiqueta."],
  ])("refuses %j", (change, message) => {
    expect(templateProblem({ ...template, ...change })).toBe(message);
  });
});
