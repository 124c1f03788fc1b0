import { describe, expect, it } from "vitest";
import { barcodeToSend, detectBarcodeType, isValidEan13, isValidEan8, isValidUpcA, normalizeCode, repeatedCodeKeys } from "./productCodes";

describe("code normalisation", () => {
  it.each([
    ["abc-1", "ABC-1"],
    ["  vsk-000001 ", "VSK-000001"],
    ["ＡＢＣ－１", "ABC-1"],
    ["４００６３８１３３３９３１", "4006381333931"],
    ["ß-1", "SS-1"],
    ["ﬁ", "FI"],
    ["", ""],
  ])("%j compares as %j", (code, normal) => {
    expect(normalizeCode(code)).toBe(normal);
  });
});

describe("check digits", () => {
  it.each([
    ["4006381333931", true, false],
    ["4006381333932", false, false],
    ["036000291452", false, true],
    ["036000291453", false, false],
    // A UPC-A written with a leading zero is the same item as an EAN-13.
    ["0036000291452", true, false],
    ["400638133393", false, false],
    ["40063813339311", false, false],
    ["40063813339a1", false, false],
    ["４００６３８１３３３９３１", false, false],
    ["", false, false],
  ])("%j: EAN-13 %s, UPC-A %s", (code, ean, upc) => {
    expect(isValidEan13(code)).toBe(ean);
    expect(isValidUpcA(code)).toBe(upc);
  });

  it.each([
    ["96385074", true],
    ["96385075", false],
    ["9638507", false],
  ])("EAN-8 %j: %s", (code, valid) => {
    expect(isValidEan8(code)).toBe(valid);
  });
});

describe("barcode type of a typed barcode", () => {
  it.each([
    ["4006381333931", null, "ean"],
    ["4006381333932", null, "alternate"],
    ["036000291452", null, "upc"],
    ["036000291453", null, "alternate"],
    [" 4006381333931 ", null, "ean"],
    ["4006381 333931", null, "alternate"],
    ["４００６３８１３３３９３１", null, "ean"],
    ["96385074", null, "alternate"],
    ["ABC-123", null, "alternate"],
    // Text left exactly as stored keeps its stored type, valid or not.
    ["4006381333932", { code: "4006381333932", codeType: "ean" }, "ean"],
    ["4006381333931", { code: "4006381333931", codeType: "alternate" }, "alternate"],
    // Once edited the type is detected again.
    ["036000291452", { code: "4006381333932", codeType: "ean" }, "upc"],
  ] as const)("%j (stored %j) is %s", (typed, stored, type) => {
    expect(detectBarcodeType(typed, stored)).toBe(type);
  });

  it.each([
    ["４００６３８１３３３９３１", "ean", "4006381333931"],
    [" 036000291452", "upc", "036000291452"],
    ["ＡＢＣ", "alternate", "ＡＢＣ"],
  ] as const)("%j as %s is sent as %j", (typed, type, sent) => {
    expect(barcodeToSend(typed, type)).toBe(sent);
  });
});

describe("repeated codes in one product", () => {
  it.each([
    [
      ["abc-1", "ABC-1"],
      ["a", "b"],
    ],
    [
      ["４００６３８１３３３９３１", "4006381333931", "X"],
      ["a", "b"],
    ],
    [["", "", " "], []],
    [
      ["A1", "A2", "a1 ", "a2", "A3"],
      ["a", "b", "c", "d"],
    ],
  ])("%j repeats %j", (codes, keys) => {
    const entries = codes.map((code, index) => ({ key: "abcde"[index], code }));
    expect([...repeatedCodeKeys(entries)].sort()).toEqual(keys);
  });
});
