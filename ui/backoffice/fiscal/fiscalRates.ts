// Tax rates between the record (a fraction with six decimals, "0.160000") and
// the form (a percent, "16"), in whole millionths so no float rounding enters.

/** The record's fraction as the form's percent: up to four decimals, no trailing zeros; null is empty. */
export function rateToPercent(fraction: string | null | undefined): string {
  if (fraction === null || fraction === undefined) return "";
  const match = /^(\d+)(?:\.(\d{1,6}))?$/.exec(fraction.trim());
  if (!match) return "";
  const millionths = Number(match[1]) * 1_000_000 + Number((match[2] ?? "").padEnd(6, "0"));
  const whole = Math.floor(millionths / 10_000);
  const decimals = String(millionths % 10_000)
    .padStart(4, "0")
    .replace(/0+$/, "");
  return decimals ? `${whole}.${decimals}` : String(whole);
}

export const RATE_FORMAT_ERROR = "Escribe una tasa entre 0% y 100%, con hasta cuatro decimales.";
export const RATE_TOO_HIGH_ERROR = "La tasa no puede superar 100%.";

export type RateConversion = { ok: true; value: string | null } | { ok: false; error: string };

/** The form's percent as the record's fraction: a decimal comma reads as a point; empty is null. */
export function percentToRate(text: string): RateConversion {
  const trimmed = text.trim().replace(",", ".");
  if (trimmed === "") return { ok: true, value: null };
  const match = /^(\d{1,3})(?:\.(\d{1,4}))?$/.exec(trimmed);
  if (!match) return { ok: false, error: RATE_FORMAT_ERROR };
  const tenThousandths = Number(match[1]) * 10_000 + Number((match[2] ?? "").padEnd(4, "0"));
  if (tenThousandths > 1_000_000) return { ok: false, error: RATE_TOO_HIGH_ERROR };
  // Ten-thousandths of a percent are millionths of the fraction.
  const whole = Math.floor(tenThousandths / 1_000_000);
  return { ok: true, value: `${whole}.${String(tenThousandths % 1_000_000).padStart(6, "0")}` };
}
