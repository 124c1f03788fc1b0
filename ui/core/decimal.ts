// Decimal text ⇄ integers of ten-thousandths. The API sends amounts and
// quantities as text; where the interface computes, it uses these integers
// (BigInt: 14 integer digits times 10^4 exceed a double's exact range).

const SCALE = 10_000n;
const COUNTER_PATTERN = /^\d*(?:\.\d{0,4})?$/;

/** Text to ten-thousandths: empty or malformed text counts as zero; "2.5" is 25000. */
export function parseTenThousandths(text: string): bigint {
  const value = text.trim();
  if (value === "" || !COUNTER_PATTERN.test(value)) return 0n;
  const [whole = "", fraction = ""] = value.split(".");
  return BigInt(whole || "0") * SCALE + BigInt(fraction.padEnd(4, "0") || "0");
}

/** Ten-thousandths to text with exactly four decimals; negative values clamp to zero. */
export function formatTenThousandths(value: bigint): string {
  const clamped = value < 0n ? 0n : value;
  return `${clamped / SCALE}.${(clamped % SCALE).toString().padStart(4, "0")}`;
}

/** Product of two ten-thousandths values rounded half up to four decimals (non-negative operands). */
export function multiplyTenThousandths(a: bigint, b: bigint): bigint {
  return (a * b + SCALE / 2n) / SCALE;
}

/** Line amount of a quantity and a price, both decimal text, as four-decimal text. */
export function lineAmount(quantity: string, price: string): string {
  return formatTenThousandths(multiplyTenThousandths(parseTenThousandths(quantity), parseTenThousandths(price)));
}

/** Quantity display without trailing fraction zeros: 3.0000 → 3, 2.5000 → 2.5. */
export function compactQuantity(text: string): string {
  if (!text.includes(".")) return text;
  return text.replace(/0+$/, "").replace(/\.$/, "");
}

/** Amount as typed back into a field: at least two decimals, zeros after the second dropped. */
export function amountInputDisplay(text: string): string {
  const [whole = "0", fraction = ""] = text.split(".");
  const kept = fraction.replace(/0+$/, "");
  return `${whole}.${kept.padEnd(2, "0")}`;
}

const SIGNED_DECIMAL = /^([+-]?)(\d+)(?:\.(\d*))?$/;

/** Whole and fraction digits rounded half up in magnitude to `maxDecimals` ("44.4583", 2 → "44", "46"). */
function roundDigits(whole: string, fraction: string, maxDecimals: number): [string, string] {
  if (fraction.length <= maxDecimals) return [whole, fraction];
  const kept = `${whole}${fraction.slice(0, maxDecimals)}`;
  const carried = (BigInt(kept) + (fraction.charAt(maxDecimals) >= "5" ? 1n : 0n)).toString().padStart(kept.length, "0");
  const cut = carried.length - maxDecimals;
  return [carried.slice(0, cut), carried.slice(cut)];
}

/**
 * Report and query display: digit groups with ",", fraction without trailing
 * zeros but padded to `minDecimals` and, when `maxDecimals` is given, rounded
 * half up to it; a typographic minus (none for a value that rounded to zero).
 * Text that is not a decimal is shown unchanged.
 */
export function formatDecimal(text: string, minDecimals: number, maxDecimals?: number): string {
  const match = SIGNED_DECIMAL.exec(text.trim());
  if (!match) return text;
  const [, rawSign = "", rawWhole = "", rawFraction = ""] = match;
  const [whole, fraction] = maxDecimals === undefined ? [rawWhole, rawFraction] : roundDigits(rawWhole, rawFraction, maxDecimals);
  const sign = maxDecimals !== undefined && !/[1-9]/.test(`${whole}${fraction}`) ? "" : rawSign;
  const grouped = whole.replace(/\B(?=(\d{3})+(?!\d))/g, ",");
  const digits = fraction.replace(/0+$/, "").padEnd(minDecimals, "0");
  return `${sign === "-" ? "−" : ""}${grouped}${digits ? `.${digits}` : ""}`;
}
