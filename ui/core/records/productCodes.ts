// Product codes: how two codes are compared, and which barcode type a typed
// barcode is. The product editor, the labels and the counter share these rules.

export type CodeType = "internal" | "sku" | "ean" | "upc" | "alternate" | "supplier";
export type BarcodeType = "ean" | "upc" | "alternate";

/** The comparable form of a code: trimmed, NFKC (full-width digits become ASCII) and upper-cased. */
export const normalizeCode = (code: string): string => code.trim().normalize("NFKC").toLocaleUpperCase("en-US");

const DIGITS = /^[0-9]+$/;

// The check digit of a GS1 code: weights alternate from the leftmost data digit.
const gs1Check = (data: string, firstWeight: 1 | 3): number => {
  let sum = 0;
  for (let index = 0; index < data.length; index += 1) {
    const weight = index % 2 === 0 ? firstWeight : 4 - firstWeight;
    sum += Number(data[index]) * weight;
  }
  return (10 - (sum % 10)) % 10;
};

const passesCheck = (code: string, length: number, firstWeight: 1 | 3): boolean =>
  code.length === length && DIGITS.test(code) && gs1Check(code.slice(0, -1), firstWeight) === Number(code[length - 1]);

/** Exactly 13 ASCII digits whose last one is the EAN-13 check digit. */
export const isValidEan13 = (code: string): boolean => passesCheck(code, 13, 1);

/** Exactly 12 ASCII digits whose last one is the UPC-A check digit. */
export const isValidUpcA = (code: string): boolean => passesCheck(code, 12, 3);

/** Exactly 8 ASCII digits whose last one is the EAN-8 check digit. */
export const isValidEan8 = (code: string): boolean => passesCheck(code, 8, 3);

export interface StoredBarcode {
  code: string;
  codeType: CodeType;
}

/**
 * The type a typed barcode is saved with. Text left exactly as stored keeps the
 * stored type (even an EAN that fails its check); otherwise a valid EAN-13 is
 * `ean`, a valid UPC-A is `upc` and anything else `alternate`. Full-width digits
 * count as digits.
 */
export const detectBarcodeType = (typed: string, stored?: StoredBarcode | null): CodeType => {
  const trimmed = typed.trim();
  if (stored && stored.code.trim() === trimmed) return stored.codeType;
  const plain = trimmed.normalize("NFKC");
  if (isValidEan13(plain)) return "ean";
  if (isValidUpcA(plain)) return "upc";
  return "alternate";
};

/**
 * The text a barcode is sent as: trimmed, and for an EAN or UPC the ASCII
 * digits, so a scanner's reading matches it character for character.
 */
export const barcodeToSend = (typed: string, codeType: CodeType): string => {
  const trimmed = typed.trim();
  return codeType === "ean" || codeType === "upc" ? trimmed.normalize("NFKC") : trimmed;
};

/** The keys of every non-blank code whose normalised form appears more than once. */
export const repeatedCodeKeys = <K>(codes: ReadonlyArray<{ key: K; code: string }>): Set<K> => {
  const byCode = new Map<string, K[]>();
  for (const { key, code } of codes) {
    const normal = normalizeCode(code);
    if (normal === "") continue;
    byCode.set(normal, [...(byCode.get(normal) ?? []), key]);
  }
  const repeated = new Set<K>();
  for (const keys of byCode.values()) if (keys.length > 1) keys.forEach((key) => repeated.add(key));
  return repeated;
};
