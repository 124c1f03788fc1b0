// The query a report is asked with: period presets (some computed here as custom dates in
// the organization's time zone), the branch, allowed filters, search, grouping, paging,
// sorting and the slow-moving window; and the local checks that stop a request.
import type { ReportId } from "../../core/records/reports";

export type PresetId = "today" | "last7" | "last30" | "month" | "previousMonth" | "threeMonths" | "year" | "custom" | "yesterday" | "week";

export const PRESETS: readonly { id: PresetId; label: string }[] = [
  { id: "today", label: "Hoy" },
  { id: "last7", label: "Últimos 7 días" },
  { id: "last30", label: "Últimos 30 días" },
  { id: "month", label: "Mes actual" },
  { id: "previousMonth", label: "Mes anterior" },
  { id: "threeMonths", label: "3 meses" },
  { id: "year", label: "Año actual" },
  { id: "custom", label: "Personalizado" },
  { id: "yesterday", label: "Ayer" },
  { id: "week", label: "Esta semana" },
];

export const DEFAULT_ZONE = "America/Mexico_City";

/** Today's calendar date (YYYY-MM-DD) in `timezone` at `now`; an unknown zone uses Mexico City. */
export function todayIn(timezone: string | null | undefined, now: Date): string {
  const format = (zone: string) =>
    new Intl.DateTimeFormat("en-CA", { timeZone: zone, year: "numeric", month: "2-digit", day: "2-digit" }).format(now);
  try {
    return format(timezone || DEFAULT_ZONE);
  } catch {
    return format(DEFAULT_ZONE);
  }
}

const pad = (n: number) => String(n).padStart(2, "0");
const ymd = (y: number, m: number, d: number) => `${y}-${pad(m)}-${pad(d)}`;

export interface PeriodParams {
  period: "today" | "yesterday" | "week" | "month" | "last7" | "last30" | "custom";
  from?: string;
  to?: string;
}

/** What a preset sends: the service's own periods as they are, the others as custom dates. */
export function presetParams(preset: PresetId, today: string, customFrom: string, customTo: string): PeriodParams {
  const y = Number(today.slice(0, 4));
  const m = Number(today.slice(5, 7));
  switch (preset) {
    case "previousMonth": {
      const py = m === 1 ? y - 1 : y;
      const pm = m === 1 ? 12 : m - 1;
      const last = new Date(Date.UTC(py, pm, 0)).getUTCDate();
      return { period: "custom", from: ymd(py, pm, 1), to: ymd(py, pm, last) };
    }
    case "threeMonths": {
      const start = new Date(Date.UTC(y, m - 3, 1));
      return { period: "custom", from: ymd(start.getUTCFullYear(), start.getUTCMonth() + 1, 1), to: today };
    }
    case "year":
      return { period: "custom", from: ymd(y, 1, 1), to: today };
    case "custom":
      return { period: "custom", from: customFrom, to: customTo };
    default:
      return { period: preset };
  }
}

export const DATES_MESSAGE = "Selecciona ambas fechas y verifica que el inicio sea anterior o igual al fin.";
export const SLOW_MESSAGE = "La ventana debe estar entre 1 y 3650 días; las unidades deben ser cero o un número positivo.";

export interface ChosenFilter {
  id: string;
  label: string;
}

export interface QueryState {
  report: ReportId;
  preset: PresetId;
  customFrom: string;
  customTo: string;
  /** Null for "Todas las autorizadas". */
  branchId: string | null;
  filters: Partial<Record<FilterParam, ChosenFilter>>;
  search: string;
  groupBy: string | null;
  page: number;
  pageSize: number;
  sortBy: string | null;
  sortDirection: "asc" | "desc";
  slowDays: string;
  slowUnits: string;
}

export type FilterParam =
  | "warehouseId"
  | "cashRegisterId"
  | "userId"
  | "providerId"
  | "customerId"
  | "categoryId"
  | "brandId"
  | "productId"
  | "productVariantId"
  | "serviceId"
  | "supplierId"
  | "paymentMethod";

export type ReportParams = Record<string, string | number>;

export type BuiltQuery = { ok: true; params: ReportParams } | { ok: false; message: string };

/** Builds the parameters, or the message that explains why nothing can be asked yet. */
export function buildQuery(state: QueryState, today: string, allowedFilters: readonly FilterParam[]): BuiltQuery {
  const period = presetParams(state.preset, today, state.customFrom, state.customTo);
  if (period.period === "custom" && (!period.from || !period.to || period.from > period.to)) return { ok: false, message: DATES_MESSAGE };
  const params: ReportParams = { period: period.period };
  if (period.from) params.from = period.from;
  if (period.to) params.to = period.to;
  if (state.branchId) params.branchId = state.branchId;
  for (const name of allowedFilters) {
    const chosen = state.filters[name];
    if (chosen) params[name] = chosen.id;
  }
  const search = state.search.trim();
  if (search) params.search = search;
  if (state.groupBy) params.groupBy = state.groupBy;
  params.page = state.page;
  params.pageSize = state.pageSize;
  if (state.sortBy) {
    params.sortBy = state.sortBy;
    params.sortDirection = state.sortDirection;
  }
  if (state.report === "slow_moving") {
    const days = state.slowDays.trim();
    const units = state.slowUnits.trim();
    if (!/^\d{1,4}$/.test(days) || Number(days) < 1 || Number(days) > 3650 || !/^\d{1,10}(\.\d{1,4})?$/.test(units))
      return { ok: false, message: SLOW_MESSAGE };
    params.slowDays = Number(days);
    params.slowUnits = units;
  }
  return { ok: true, params };
}

/** Keeps only the listed keys (the dashboard's extra reports reuse parts of the summary's query). */
export function pickParams(params: ReportParams, keys: readonly string[]): ReportParams {
  const out: ReportParams = {};
  for (const key of keys) if (params[key] !== undefined) out[key] = params[key];
  return out;
}

/** Choosing a column sorts it descending; choosing it again flips the direction; paging restarts. */
export function nextSort(
  state: Pick<QueryState, "sortBy" | "sortDirection">,
  column: string,
): Pick<QueryState, "sortBy" | "sortDirection" | "page"> {
  if (state.sortBy !== column) return { sortBy: column, sortDirection: "desc", page: 1 };
  return { sortBy: column, sortDirection: state.sortDirection === "desc" ? "asc" : "desc", page: 1 };
}

export function pageCount(totalRows: number, pageSize: number): number {
  return Math.max(1, Math.ceil(totalRows / pageSize));
}

export const exportFileName = (report: string, localFrom: string, localTo: string) => `VESKAR-${report}-${localFrom}-${localTo}.csv`;
