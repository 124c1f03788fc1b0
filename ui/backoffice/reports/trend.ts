// The daily trend of the dashboard: rows in label order, with the days that had no sales
// added as zero when the period is short enough to draw every day.
export interface TrendPoint {
  label: string;
  net: string;
}

const DAY = /^\d{4}-\d{2}-\d{2}$/;
const MAX_FILLED_DAYS = 100;

function dayNumber(text: string): number {
  return Date.parse(`${text}T00:00:00Z`) / 86_400_000;
}

function dayText(n: number): string {
  return new Date(n * 86_400_000).toISOString().slice(0, 10);
}

export function trendPoints(rows: readonly Record<string, string | null>[], localFrom: string, localTo: string): TrendPoint[] {
  const points = rows
    .map((row) => ({ label: row.label ?? "", net: row.net ?? "0" }))
    .sort((a, b) => (a.label < b.label ? -1 : a.label > b.label ? 1 : 0));
  const allDays = DAY.test(localFrom) && DAY.test(localTo) && points.every((p) => DAY.test(p.label));
  if (!allDays) return points;
  const first = dayNumber(localFrom);
  const last = dayNumber(localTo);
  if (!Number.isFinite(first) || !Number.isFinite(last) || last - first + 1 > MAX_FILLED_DAYS || last < first) return points;
  const byDay = new Map(points.map((p) => [p.label, p.net]));
  const filled: TrendPoint[] = [];
  for (let n = first; n <= last; n += 1) filled.push({ label: dayText(n), net: byDay.get(dayText(n)) ?? "0" });
  return filled;
}

/** Non-negative fixed-point value of a decimal text with 4 decimals; anything else counts 0. */
export function chartNumber(text: string | null | undefined): number {
  if (!text || !/^-?\d+(\.\d+)?$/.test(text)) return 0;
  const value = Number(text);
  return value > 0 ? Math.round(value * 10_000) / 10_000 : 0;
}
