// The import review: each row's effective decision and overrides, the
// filters and pages of the table, the review body sent with the file and
// the report line of the result.
import type { DepartmentSuggestion, ImportAnalysis, ImportDecision, ImportResult, ImportRow } from "../../core/records/productImport";

export const REVIEW_PAGE = 50;

export const DECISION_OPTIONS: readonly { value: ImportDecision; label: string }[] = [
  { value: "import", label: "Importar / agrupar" },
  { value: "simple", label: "Producto simple" },
  { value: "pending", label: "Mantener pendiente" },
  { value: "exclude", label: "Excluir" },
];

export type ReviewFilter = "all" | "ready" | "review" | "conflicts";
export const FILTER_OPTIONS: readonly { value: ReviewFilter; label: string }[] = [
  { value: "all", label: "Todos" },
  { value: "ready", label: "Listos" },
  { value: "review", label: "Revisar" },
  { value: "conflicts", label: "Conflictos" },
];

export type EditableField = "productName" | "sourceCode" | "department" | "color" | "size" | "price" | "wholesaleFrom" | "cost" | "stock";

/** What the user changed on one row; absent members keep the analysed value. */
export interface RowOverride {
  decision?: ImportDecision;
  fields?: Partial<Record<EditableField, string>>;
  /** Quantity per suggested size, when one row holds several sizes. */
  allocations?: Record<string, string>;
}

export type Overrides = Readonly<Record<number, RowOverride>>;

export const effectiveDecision = (row: ImportRow, override: RowOverride | undefined): ImportDecision => override?.decision ?? row.decision;

export function fieldValue(row: ImportRow, override: RowOverride | undefined, field: EditableField): string {
  return override?.fields?.[field] ?? row[field] ?? "";
}

const CONFLICT_REASONS = ["Precios diferentes", "Combinaciones repetidas"];

export function isConflict(row: ImportRow): boolean {
  return (row.issues ?? []).length > 0 || (row.reasons ?? []).some((reason) => CONFLICT_REASONS.some((mark) => reason.includes(mark)));
}

export function matchesFilter(row: ImportRow, override: RowOverride | undefined, filter: ReviewFilter): boolean {
  switch (filter) {
    case "all":
      return true;
    case "ready":
      return effectiveDecision(row, override) === "import";
    case "review":
      return effectiveDecision(row, override) === "pending";
    case "conflicts":
      return isConflict(row);
  }
}

export function filteredRows(rows: readonly ImportRow[], overrides: Overrides, filter: ReviewFilter): ImportRow[] {
  return rows.filter((row) => matchesFilter(row, overrides[row.sourceRow], filter));
}

export function pageCount(total: number): number {
  return Math.max(1, Math.ceil(total / REVIEW_PAGE));
}

/** Rows of a zero-based page. */
export function pageRows<T>(rows: readonly T[], page: number): T[] {
  return rows.slice(page * REVIEW_PAGE, (page + 1) * REVIEW_PAGE);
}

export function rangeText(page: number, total: number): string {
  if (total === 0) return "Sin filas";
  const from = page * REVIEW_PAGE + 1;
  return `${from}–${Math.min(total, from + REVIEW_PAGE - 1)} de ${total}`;
}

/** The department as the key of its choice: trimmed, runs of blanks collapsed. */
export const departmentKey = (text: string) => text.trim().replace(/\s+/g, " ");

export const isVeskarFile = (analysis: Pick<ImportAnalysis, "sourceSystem">) => analysis.sourceSystem === "VESKAR";

export function canConfirm(rows: readonly ImportRow[], overrides: Overrides): boolean {
  return rows.some((row) => {
    const decision = effectiveDecision(row, overrides[row.sourceRow]);
    return decision === "import" || decision === "simple";
  });
}

export interface ReviewRow {
  sourceRow: number;
  decision: ImportDecision;
  departmentTarget: "category" | "none";
  productName?: string;
  sourceCode?: string;
  department?: string;
  color?: string;
  size?: string;
  price?: string;
  wholesaleFrom?: string;
  cost?: string;
  stock?: string;
  allocations?: { size: string; quantity: string }[];
}

/**
 * The review of every row: its decision, each field the user overrode and the
 * department's target (`category` for a file of this system or a department
 * the user chose to use as a category).
 */
export function reviewRows(analysis: ImportAnalysis, overrides: Overrides, categoryDepartments: ReadonlySet<string>): ReviewRow[] {
  const veskar = isVeskarFile(analysis);
  return analysis.rows.map((row) => {
    const override = overrides[row.sourceRow];
    const department = departmentKey(fieldValue(row, override, "department"));
    const review: ReviewRow = {
      sourceRow: row.sourceRow,
      decision: effectiveDecision(row, override),
      departmentTarget: veskar || (department !== "" && categoryDepartments.has(department)) ? "category" : "none",
    };
    for (const [field, value] of Object.entries(override?.fields ?? {}) as [EditableField, string][]) review[field] = value;
    const allocations = Object.entries(override?.allocations ?? {}).filter(([, quantity]) => quantity.trim() !== "");
    if (allocations.length > 0) review.allocations = allocations.map(([size, quantity]) => ({ size, quantity: quantity.trim() }));
    return review;
  });
}

export function reviewBody(
  analysis: ImportAnalysis,
  overrides: Overrides,
  categoryDepartments: ReadonlySet<string>,
  warehouseId: string | null,
) {
  return { sourceImportId: analysis.sourceImportId, warehouseId, rows: reviewRows(analysis, overrides, categoryDepartments) };
}

const TARGETS: Record<string, string> = { category: "Categoría" };
const LEVELS: Record<DepartmentSuggestion["confidence"], string> = { high: "alta", medium: "media", low: "baja" };

/** A row's confidence in Spanish; a level this screen does not know reads as sent. */
export const confidenceLabel = (level: string): string => LEVELS[level as DepartmentSuggestion["confidence"]] ?? level;

export function suggestionText(suggestion: DepartmentSuggestion): string {
  return `${suggestion.sourceValue} · Sugerencia: ${TARGETS[suggestion.target] ?? "Posible colección"} · Confianza ${LEVELS[suggestion.confidence]}`;
}

export const reportTitle = (result: ImportResult) =>
  result.conflicts.length > 0 ? "Importación con conflictos" : "Importación completada ✓";

export function reportLine(result: ImportResult): string {
  const parts = [`${result.importedProducts} productos creados`];
  if (result.updatedProducts !== undefined) parts.push(`${result.updatedProducts} productos actualizados`);
  parts.push(
    `${result.importedVariants} variantes`,
    `${result.read} filas procesadas`,
    `${result.replayed} ya importadas`,
    `${result.pending} pendientes`,
    `${result.excluded} excluidas`,
    `${result.conflicts.length} conflictos`,
  );
  if (result.stockApplied !== undefined) parts.push(`${result.stockApplied} unidades de stock aplicadas`);
  return parts.join(" · ");
}
