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

/**
 * Report and query display: digit groups with ",", fraction without trailing
 * zeros but padded to `minDecimals`, a typographic minus. Text that is not a
 * decimal is shown unchanged.
 */
export function formatDecimal(text: string, minDecimals: number): string {
  const match = SIGNED_DECIMAL.exec(text.trim());
  if (!match) return text;
  const [, sign = "", whole = "", fraction = ""] = match;
  const grouped = whole.replace(/\B(?=(\d{3})+(?!\d))/g, ",");
  const digits = fraction.replace(/0+$/, "").padEnd(minDecimals, "0");
  return `${sign === "-" ? "−" : ""}${grouped}${digits ? `.${digits}` : ""}`;
}
