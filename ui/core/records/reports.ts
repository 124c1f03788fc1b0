// The report response: a period cut in the business's time zone, indicators, a table
// page and how it was computed. Checked on receipt; unknown keys are refused.
import { z } from "zod";
import { DateText, DecimalText, NonNegativeInteger, parseRecord, PositiveInteger, Timestamp } from "./common";

export const REPORT_IDS = [
  "summary",
  "sales",
  "products",
  "inventory",
  "customers",
  "purchases",
  "cash",
  "promotions",
  "pricing",
  "appointments",
  "providers",
  "credit",
  "payables",
  "slow_moving",
  "lots",
] as const;
export const ReportId = z.enum(REPORT_IDS);
export type ReportId = z.infer<typeof ReportId>;

export const ValueFormat = z.enum(["text", "money", "number", "percent", "date"]);
export type ValueFormat = z.infer<typeof ValueFormat>;

export const ReportPeriod = z.strictObject({
  from: Timestamp,
  to: Timestamp,
  localFrom: DateText,
  localTo: DateText,
  timezone: z.string().min(1),
});
export type ReportPeriod = z.infer<typeof ReportPeriod>;

export const ReportKpi = z.strictObject({
  key: z.string(),
  label: z.string(),
  value: DecimalText.nullable(),
  format: ValueFormat,
  basis: z.enum(["period", "current"]).optional(),
  previousValue: DecimalText.nullable(),
  changePercent: DecimalText.nullable(),
});
export type ReportKpi = z.infer<typeof ReportKpi>;

export const ReportColumn = z.strictObject({ key: z.string(), label: z.string(), format: ValueFormat });
export type ReportColumn = z.infer<typeof ReportColumn>;

export const ReportResponse = z.strictObject({
  report: ReportId,
  period: ReportPeriod,
  previousPeriod: ReportPeriod,
  kpis: z.array(ReportKpi),
  columns: z.array(ReportColumn),
  rows: z.array(z.record(z.string(), z.string().nullable())),
  page: PositiveInteger,
  pageSize: PositiveInteger,
  totalRows: NonNegativeInteger,
  notes: z.array(z.string()),
  generatedAt: Timestamp,
  currency: z.string().regex(/^[A-Z]{3}$/),
});
export type ReportResponse = z.infer<typeof ReportResponse>;

export const parseReportResponse = (value: unknown): ReportResponse => parseRecord(ReportResponse, value);
