// How a figure the service computed is shown: the home panel, the queries
// screen and the reports all print values through these rules.
import { formatDecimal } from "../decimal";

export type ValueFormat = "text" | "money" | "number" | "percent" | "date";

export const NOT_AVAILABLE = "No disponible";

const BARE_DATE = /^\d{4}-\d{2}-\d{2}$/;

/** A medium es-MX date; with the short time in `timeZone` when the text carries a time. */
export function formatReportDate(text: string, timeZone: string): string {
  const bare = BARE_DATE.test(text);
  const at = new Date(bare ? `${text}T00:00:00Z` : text);
  if (Number.isNaN(at.getTime())) return text;
  try {
    return new Intl.DateTimeFormat(
      "es-MX",
      bare ? { dateStyle: "medium", timeZone: "UTC" } : { dateStyle: "medium", timeStyle: "short", timeZone },
    ).format(at);
  } catch {
    // An unknown zone name: the instant in UTC rather than nothing.
    return new Intl.DateTimeFormat("es-MX", { dateStyle: "medium", timeStyle: "short", timeZone: "UTC" }).format(at);
  }
}

/** Money to the cent, rounded half up like every other amount on screen. */
export function formatMoneyFigure(value: string, currency: string): string {
  return `${currency} ${formatDecimal(value, 2, 2)}`;
}

export function formatReportValue(value: string | null | undefined, format: ValueFormat, currency: string, timeZone: string): string {
  if (value === null || value === undefined) return NOT_AVAILABLE;
  switch (format) {
    case "money":
      return formatMoneyFigure(value, currency);
    case "percent":
      return `${formatDecimal(value, 0)} %`;
    case "number":
      return formatDecimal(value, 0);
    case "date":
      return formatReportDate(value, timeZone);
    default:
      return value;
  }
}

/** Medium date and short time in Mexican Spanish, in the machine's zone (lists of records). */
export function formatRecordDateTime(value: string | null | undefined): string {
  if (!value) return "—";
  const at = new Date(value);
  if (Number.isNaN(at.getTime())) return value;
  return new Intl.DateTimeFormat("es-MX", { dateStyle: "medium", timeStyle: "short" }).format(at);
}
