import { describe, expect, it } from "vitest";
import { isValidEan13, isValidUpcA } from "./productCodes";
import {
  BAD_EAN13,
  BAD_UPCA,
  bestPrintableCode,
  NO_PRINTABLE_CODE,
  NO_SYMBOLOGY,
  resolveBarcode,
  type PrintableCode,
} from "./printableCode";

const code = (codeType: string, value: string, isPrimary = false): PrintableCode => ({ codeType, code: value, isPrimary });

describe("best printable code", () => {
  it.each([
    ["primary EAN before any other EAN", [code("ean", "1"), code("internal", "2"), code("ean", "3", true)], "3"],
    ["any UPC before an internal code", [code("internal", "1", true), code("upc", "2")], "2"],
    ["internal before a primary SKU", [code("sku", "1", true), code("internal", "2")], "2"],
    ["a primary code before a SKU", [code("sku", "1"), code("supplier", "2", true)], "2"],
    ["SKU before a supplier code, neither primary", [code("supplier", "1"), code("sku", "2")], "2"],
    ["alternate before supplier", [code("supplier", "1"), code("alternate", "2")], "2"],
    ["the first code otherwise", [code("supplier", "1"), code("supplier", "2")], "1"],
  ])("%s", (_name, codes, expected) => {
    expect(bestPrintableCode(codes)?.code).toBe(expected);
  });

  it("is none without codes", () => {
    expect(bestPrintableCode([])).toBeNull();
  });
});

describe("check digits used by the labels", () => {
  it.each([
    ["4006381333931", true, false],
    ["4006381333932", false, false],
    ["036000291452", false, true],
    ["036000291453", false, false],
    // A UPC-A written as 13 digits with a leading zero is a valid EAN-13.
    ["0036000291452", true, false],
    ["400638133393", false, false],
    ["40063813339a1", false, false],
  ])("%s: EAN-13 %s, UPC-A %s", (text, ean, upc) => {
    expect(isValidEan13(text)).toBe(ean);
    expect(isValidUpcA(text)).toBe(upc);
  });
});

describe("resolving what to draw", () => {
  it.each([
    ["no code", null, "auto", { ok: false, message: NO_PRINTABLE_CODE }],
    ["blank code", code("sku", "  "), "code128", { ok: false, message: NO_PRINTABLE_CODE }],
    ["EAN under auto", code("ean", " 4006381333931 "), "auto", { ok: true, symbology: "ean13", text: "4006381333931" }],
    ["wrong EAN check digit under auto", code("ean", "4006381333932"), "auto", { ok: false, message: BAD_EAN13 }],
    ["the same text as Code 128", code("ean", "4006381333932"), "code128", { ok: true, symbology: "code128", text: "4006381333932" }],
    ["UPC under auto", code("upc", "036000291452"), "auto", { ok: true, symbology: "upca", text: "036000291452" }],
    ["UPC text forced to EAN-13", code("upc", "036000291452"), "ean13", { ok: false, message: BAD_EAN13 }],
    ["internal code forced to UPC-A", code("internal", "VSK-000001"), "upca", { ok: false, message: BAD_UPCA }],
    ["internal code under auto", code("internal", "VSK-000001"), "auto", { ok: true, symbology: "code128", text: "VSK-000001" }],
    ["unknown symbology", code("sku", "A1"), "qr", { ok: false, message: NO_SYMBOLOGY }],
  ])("%s", (_name, input, symbology, expected) => {
    expect(resolveBarcode(input, symbology)).toEqual(expected);
  });
});
