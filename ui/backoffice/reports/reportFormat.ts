// How report figures print: the service's decimal texts with thousands separators, money
// with its currency, percents, dates in the report's time zone, and "No disponible".
import { paymentMethodLabel } from "../../core/format/paymentMethods";
import { formatMoneyFigure } from "../../core/format/reportValues";
import type { ReportKpi, ValueFormat } from "../../core/records/reports";

export const UNAVAILABLE = "No disponible";

const PLAIN_DECIMAL = /^([+-]?)(\d+)(?:\.(\d+))?$/;

/** "1234.5000" → "1,234.5" (at least `minDecimals`); "-3" → "−3"; other texts unchanged. */
export function formatDecimal(text: string, minDecimals = 0): string {
  const match = PLAIN_DECIMAL.exec(text);
  if (!match) return text;
  const [, sign, whole = "", fraction = ""] = match;
  const trimmed = fraction.replace(/0+$/, "").padEnd(minDecimals, "0");
  const grouped = whole.replace(/^0+(?=\d)/, "").replace(/\B(?=(\d{3})+(?!\d))/g, ",");
  return `${sign === "-" ? "−" : ""}${grouped}${trimmed ? `.${trimmed}` : ""}`;
}

const DATE_ONLY = /^\d{4}-\d{2}-\d{2}$/;
const DATE_TIME = /^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}/;

/** A bare date prints as that calendar date; a date-time in the report's zone with its time. */
export function formatReportDate(text: string, timezone: string): string {
  if (DATE_ONLY.test(text)) {
    const date = new Date(`${text}T00:00:00Z`);
    if (Number.isNaN(date.getTime())) return text;
    return new Intl.DateTimeFormat("es-MX", { dateStyle: "medium", timeZone: "UTC" }).format(date);
  }
  if (DATE_TIME.test(text)) {
    const date = new Date(text);
    if (Number.isNaN(date.getTime())) return text;
    try {
      return new Intl.DateTimeFormat("es-MX", { dateStyle: "medium", timeStyle: "short", timeZone: timezone }).format(date);
    } catch {
      return text;
    }
  }
  return text;
}

export function formatValue(value: string | null | undefined, format: ValueFormat, currency: string, timezone: string): string {
  if (value === null || value === undefined) return UNAVAILABLE;
  switch (format) {
    case "money":
      return PLAIN_DECIMAL.test(value) ? formatMoneyFigure(value, currency) : value;
    case "percent":
      return PLAIN_DECIMAL.test(value) ? `${formatDecimal(value)} %` : value;
    case "number":
      return formatDecimal(value);
    case "date":
      return formatReportDate(value, timezone);
    default:
      return value;
  }
}

export const PAYMENT_METHOD_LABELS: Record<string, string> = {
  ...paymentMethodLabel,
  customer_credit: "Crédito de cliente",
  appointment_deposit: "Anticipo de cita aplicado",
};

export const STATUS_LABELS: Record<string, string> = {
  open: "Abierta",
  pending: "Pendiente",
  checked_in: "Llegó",
  in_progress: "En servicio",
  closed: "Cerrada",
  completed: "Completada",
  cancelled: "Cancelada",
  no_show: "No asistió",
  scheduled: "Programada",
  confirmed: "Confirmada",
};

/**
 * A table cell: payment method ids in a `label` column and known statuses in a `status` column print their labels;
 * so do statuses in a `label` column, which is where a report grouped by status puts them.
 */
export function formatCell(key: string, value: string | null | undefined, format: ValueFormat, currency: string, timezone: string): string {
  const method = key === "label" && value ? PAYMENT_METHOD_LABELS[value] : undefined;
  if (method) return method;
  const status = (key === "status" || key === "label") && value ? STATUS_LABELS[value] : undefined;
  if (status) return status;
  return formatValue(value, format, currency, timezone);
}

export type ChangeTone = "up" | "down" | "neutral";

export interface KpiNote {
  /** "Saldo actual", "Sin comparación disponible" or "Antes: …". */
  basis: string;
  /** The change line, when there is one. */
  change: { text: string; tone: ChangeTone } | null;
}

export function kpiNote(kpi: ReportKpi, currency: string, timezone: string): KpiNote {
  if (kpi.basis === "current") return { basis: "Saldo actual", change: null };
  if (kpi.previousValue === null) return { basis: "Sin comparación disponible", change: null };
  const basis = `Antes: ${formatValue(kpi.previousValue, kpi.format, currency, timezone)}`;
  if (kpi.changePercent === null) return { basis, change: { text: "Sin referencia", tone: "neutral" } };
  const tone: ChangeTone = kpi.changePercent.startsWith("-") ? "down" : kpi.changePercent === "0.00" ? "neutral" : "up";
  return { basis, change: { text: `${formatDecimal(kpi.changePercent)} %`, tone } };
}
