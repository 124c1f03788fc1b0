// Which code of a variant is printed as its barcode, and what a code and a
// symbology draw: shared by the labels, the product editor's code fields and
// the search results.
import { isValidEan13, isValidUpcA } from "./productCodes";

export interface PrintableCode {
  codeType: string;
  code: string;
  isPrimary: boolean;
}

/**
 * The first that exists of: a primary EAN or UPC; any EAN or UPC; an internal
 * code; any primary code; a SKU; an alternate code; the first code.
 */
export function bestPrintableCode<C extends PrintableCode>(codes: readonly C[]): C | null {
  const gs1 = (code: C) => code.codeType === "ean" || code.codeType === "upc";
  const rules: ReadonlyArray<(code: C) => boolean> = [
    (code) => gs1(code) && code.isPrimary,
    gs1,
    (code) => code.codeType === "internal",
    (code) => code.isPrimary,
    (code) => code.codeType === "sku",
    (code) => code.codeType === "alternate",
  ];
  for (const rule of rules) {
    const found = codes.find(rule);
    if (found) return found;
  }
  return codes[0] ?? null;
}

export type DrawSymbology = "code128" | "ean13" | "upca";

export type BarcodeResolution = { ok: true; symbology: DrawSymbology; text: string } | { ok: false; message: string };

export const NO_PRINTABLE_CODE = "Esta variante no tiene un código imprimible.";
export const BAD_EAN13 =
  "El código EAN-13 no tiene longitud, dígitos o checksum válidos. Elige Code 128 explícitamente para imprimir el texto.";
export const BAD_UPCA =
  "El código UPC-A no tiene longitud, dígitos o checksum válidos. Elige Code 128 explícitamente para imprimir el texto.";
export const NO_SYMBOLOGY = "La simbología seleccionada no está disponible.";

/** What to draw for a code in a symbology (`auto` follows the code's type), or why it cannot be drawn. */
export function resolveBarcode(code: Pick<PrintableCode, "codeType" | "code"> | null, symbology: string): BarcodeResolution {
  if (!code || code.code.trim() === "") return { ok: false, message: NO_PRINTABLE_CODE };
  const text = code.code.trim();
  if (symbology === "ean13" || (symbology === "auto" && code.codeType === "ean"))
    return isValidEan13(text) ? { ok: true, symbology: "ean13", text } : { ok: false, message: BAD_EAN13 };
  if (symbology === "upca" || (symbology === "auto" && code.codeType === "upc"))
    return isValidUpcA(text) ? { ok: true, symbology: "upca", text } : { ok: false, message: BAD_UPCA };
  if (symbology === "auto" || symbology === "code128") return { ok: true, symbology: "code128", text };
  return { ok: false, message: NO_SYMBOLOGY };
}
