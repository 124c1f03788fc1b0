import { describe, expect, it } from "vitest";
import {
  catalogFooter,
  CODES_ERROR,
  DEFAULT_PRODUCT_FISCAL,
  emptyResultText,
  fieldAfterOutsideChange,
  productFiscalBody,
  productFiscalForm,
  saveFailureText,
  searchable,
} from "./productFiscal";
import { RATE_FORMAT_ERROR, RATE_TOO_HIGH_ERROR } from "./fiscalRates";

const form = { ...DEFAULT_PRODUCT_FISCAL, productServiceCode: "50202306" };

describe("the product's fiscal section", () => {
  it("starts with unit H87, tax object 02, IVA 16 and no IEPS", () => {
    expect(DEFAULT_PRODUCT_FISCAL).toEqual({
      productServiceCode: "",
      unitCode: "H87",
      taxObjectCode: "02",
      vatPercent: "16",
      iepsPercent: "",
    });
  });

  it("shows a stored profile's rates as percents", () => {
    expect(
      productFiscalForm({
        productServiceCode: "50131702",
        unitCode: "KGM",
        taxObjectCode: "02",
        defaultVatRate: "0.080000",
        defaultIepsRate: "0.265000",
      }),
    ).toEqual({ productServiceCode: "50131702", unitCode: "KGM", taxObjectCode: "02", vatPercent: "8", iepsPercent: "26.5" });
  });

  it("saves IVA 16,5 as 0.165000 and an empty IEPS as null", () => {
    expect(productFiscalBody({ ...form, vatPercent: "16,5" })).toEqual({
      ok: true,
      body: { productServiceCode: "50202306", unitCode: "H87", taxObjectCode: "02", defaultVatRate: "0.165000", defaultIepsRate: null },
    });
  });

  it.each([
    [{ productServiceCode: "5020230" }, CODES_ERROR],
    [{ productServiceCode: "5020230A" }, CODES_ERROR],
    [{ unitCode: "H" }, CODES_ERROR],
    [{ unitCode: "H877" }, CODES_ERROR],
    [{ vatPercent: "100.0001" }, RATE_TOO_HIGH_ERROR],
    [{ vatPercent: "101" }, RATE_TOO_HIGH_ERROR],
    [{ iepsPercent: "8%" }, RATE_FORMAT_ERROR],
  ])("refuses %j", (patch, error) => {
    expect(productFiscalBody({ ...form, ...patch })).toEqual({ ok: false, error });
  });

  it.each([
    [
      "Revisa la clave SAT del producto (8 dígitos) y la unidad SAT (2 o 3 caracteres).",
      "Revisa la clave SAT del producto (8 dígitos) y la unidad SAT (2 o 3 caracteres).",
    ],
    ["La tasa debe estar entre 0 y 1.", "No pudimos guardar los datos fiscales. Revisa las claves y tasas."],
    [null, "No pudimos guardar los datos fiscales. Revisa las claves y tasas."],
  ])("a save failure %j reads %j", (message, text) => {
    expect(saveFailureText(message)).toBe(text);
  });
});

describe("the SAT picker", () => {
  it.each([
    ["", false],
    ["5", false],
    [" 5 ", false],
    ["50", true],
    ["ag", true],
  ])("%j searches: %s", (text, expected) => {
    expect(searchable(text)).toBe(expected);
  });

  it.each([
    ["typed text kept when the selection is cleared", "refres", "50202306", "", "refres"],
    ["the field still shows the old code", "50202306", "50202306", "", ""],
    ["a new code replaces the text", "refres", "", "50202306", "50202306"],
    ["a new code replaces the old one", "50202306", "50202306", "50131702", "50131702"],
  ])("%s", (_name, text, previous, next, shown) => {
    expect(fieldAfterOutsideChange(text, previous, next)).toBe(shown);
  });

  it("says whether a catalog was imported and names its workbook and date", () => {
    const page = { items: [], hasMore: false, source: { workbookVersion: "catCFDI 4.0", publishedAt: "2026-11-03" } };
    expect(emptyResultText({ ...page, source: null })).toBe("Aún no hay catálogo SAT importado. Consulta el enlace oficial.");
    expect(emptyResultText(page)).toBe("Sin resultados en el catálogo importado.");
    expect(catalogFooter(page)).toBe(
      "catCFDI 4.0 · hoja de productos: 3 de noviembre de 2026. Confirma la clave en el SAT si necesitas una edición más reciente.",
    );
    expect(catalogFooter({ ...page, source: { workbookVersion: "catCFDI 4.0", publishedAt: null } })).toBe(
      "catCFDI 4.0 · hoja de productos. Confirma la clave en el SAT si necesitas una edición más reciente.",
    );
    expect(catalogFooter({ ...page, source: null })).toBeNull();
  });
});
