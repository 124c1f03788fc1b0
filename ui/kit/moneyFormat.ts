// Money display from decimal text. Amounts never pass through floating point:
// the text is read into an integer of the smallest unit with BigInt, rounded
// half away from zero (half up in magnitude) to the currency's digits, and
// only the already-rounded decimal text is handed to Intl for grouping and
// the currency sign.

const DECIMAL_TEXT = /^([+-]?)(\d*)(?:\.(\d*))?$/;

export const DEFAULT_CURRENCY = "MXN";

interface CurrencyFormat {
  format: (decimalText: string) => string;
  digits: number;
}

export interface MoneyFormatOptions {
  /**
   * Fraction digits kept beyond the currency's own (cash counts show up to
   * 4); trailing zeros past the currency's digits are not shown.
   */
  maximumFractionDigits?: number;
}

const formats = new Map<string, CurrencyFormat>();

function makeFormat(code: string, shownCode: string, maxDigits: number | undefined): CurrencyFormat {
  try {
    const base = new Intl.NumberFormat("es-MX", { style: "currency", currency: code });
    const own = base.resolvedOptions().maximumFractionDigits ?? 2;
    if (maxDigits === undefined || maxDigits <= own) {
      return { format: (text) => base.format(text as `${number}`), digits: own };
    }
    const wide = new Intl.NumberFormat("es-MX", {
      style: "currency",
      currency: code,
      minimumFractionDigits: own,
      maximumFractionDigits: maxDigits,
    });
    return { format: (text) => wide.format(text as `${number}`), digits: maxDigits };
  } catch {
    // An unknown code still shows the amount, followed by the code.
    const digits = Math.max(2, maxDigits ?? 2);
    const plain = new Intl.NumberFormat("es-MX", { minimumFractionDigits: 2, maximumFractionDigits: digits });
    return { format: (text) => `${plain.format(text as `${number}`)} ${shownCode}`, digits };
  }
}

function currencyFormat(currency: string, maxDigits: number | undefined): CurrencyFormat {
  const shownCode = currency.trim();
  const key = `${shownCode}:${maxDigits ?? ""}`;
  let format = formats.get(key);
  if (!format) {
    format = makeFormat(shownCode.toUpperCase(), shownCode, maxDigits);
    formats.set(key, format);
  }
  return format;
}

/**
 * Reads decimal text ("1234.5000", "-0.005", "12") into an integer count of
 * 10^-digits units, rounding half away from zero. Returns null for text that
 * is not a plain decimal number.
 */
export function toMinorUnits(text: string, digits: number): bigint | null {
  const match = DECIMAL_TEXT.exec(text.trim());
  if (!match) return null;
  const [, sign = "", whole = "", fraction = ""] = match;
  if (whole === "" && fraction === "") return null;
  const kept = fraction.slice(0, digits).padEnd(digits, "0");
  let units = BigInt(`${whole || "0"}${kept}`);
  const firstDropped = fraction.charAt(digits);
  if (firstDropped !== "" && firstDropped >= "5") units += 1n;
  return sign === "-" ? -units : units;
}

/** Minor units back to plain decimal text with exactly `digits` fraction digits. */
function minorUnitsToText(units: bigint, digits: number): string {
  const negative = units < 0n;
  const magnitude = (negative ? -units : units).toString().padStart(digits + 1, "0");
  const whole = magnitude.slice(0, magnitude.length - digits);
  const fraction = magnitude.slice(magnitude.length - digits);
  return `${negative ? "-" : ""}${whole}${digits > 0 ? `.${fraction}` : ""}`;
}

export interface MoneyValue {
  /** Display text in the es-MX currency format ("$1,234.50"). */
  text: string;
  /** Sign after rounding: a tiny negative that rounds to zero is zero. */
  sign: -1 | 0 | 1;
}

/** Formats decimal text as money, or returns null when the text is not a decimal number. */
export function formatMoneyValue(amount: string, currency: string = DEFAULT_CURRENCY, options: MoneyFormatOptions = {}): MoneyValue | null {
  const { format, digits } = currencyFormat(currency || DEFAULT_CURRENCY, options.maximumFractionDigits);
  const units = toMinorUnits(amount, digits);
  if (units === null) return null;
  const sign = units === 0n ? 0 : units < 0n ? -1 : 1;
  return { text: format(minorUnitsToText(units, digits)), sign };
}

/** Formats decimal text as money; text that is not a number comes back as "—". */
export function formatMoneyText(amount: string, currency: string = DEFAULT_CURRENCY, options: MoneyFormatOptions = {}): string {
  return formatMoneyValue(amount, currency, options)?.text ?? "—";
}
