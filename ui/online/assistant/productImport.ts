// The assistant's guided product import as plain data: its steps as a reducer, the mapping sent
// for each re-analysis, the review's effective rows, when it may be confirmed and what it says.
import type { FileRule } from "../../core/files/fileTransfer";
import { pickedFileProblem } from "../../core/files/fileTransfer";
import {
  parseImportAnalysis,
  type ImportAnalysis,
  type ImportDecision,
  type ImportResult,
  type ImportRow,
} from "../../core/records/productImport";

export const PRODUCT_FILE_RULE: FileRule = { extensions: [".xlsx", ".xls", ".csv", ".tsv"], maxBytes: 8 * 1024 * 1024 };
export const PRODUCT_FILE_REFUSED = "Adjunta un XLSX, XLS, CSV o TSV de hasta 8 MB.";
export const PAGE_SIZE = 20;
export const MAX_HEADER_ROW = 50;

export const MAPPING_FIELDS = [
  ["originalName", "Nombre"],
  ["sourceCode", "Código"],
  ["price", "Precio de venta"],
  ["stock", "Existencia"],
  ["department", "Categoría"],
  ["color", "Color"],
  ["size", "Talla"],
  ["cost", "Costo"],
  ["wholesalePrice", "Precio mayoreo"],
] as const;
export type MappingField = (typeof MAPPING_FIELDS)[number][0];

export const ROW_FIELDS = [
  ["productName", "Producto"],
  ["sourceCode", "Código"],
  ["department", "Categoría"],
  ["color", "Color"],
  ["size", "Talla"],
  ["price", "Precio"],
  ["cost", "Costo"],
  ["stock", "Existencia"],
] as const;
export type RowField = (typeof ROW_FIELDS)[number][0];

export const DECISIONS: readonly [ImportDecision, string][] = [
  ["import", "Importar / agrupar"],
  ["simple", "Producto simple"],
  ["pending", "Mantener pendiente"],
  ["exclude", "Excluir"],
];

const CONFIDENCE_LABEL: Record<string, string> = { high: "alta", medium: "media", low: "baja" };
export const fieldLabel = (field: string) => MAPPING_FIELDS.find(([f]) => f === field)?.[1] ?? field;

/** The header row the person chose and the columns chosen by hand, field by field. */
export interface ImportMapping {
  headerRow?: number;
  columns: Partial<Record<MappingField, string>>;
}
export const EMPTY_MAPPING: ImportMapping = { columns: {} };

export interface ColumnReview {
  sourceColumn: string;
  suggestion: { suggestedField: string; confidence: "high" | "medium" | "low"; explanation: string } | null;
}

export interface AssistantAnalysis extends ImportAnalysis {
  /** The file's columns under the header row, for the mapping selectors. */
  columns: string[];
  columnSummary: { rulesResolved: number; requireReview: number; geminiSuggested: number } | null;
  columnReviews: ColumnReview[];
}

/** What the person changed on one row; a field absent keeps the analysed value. */
export interface RowOverride {
  decision?: ImportDecision;
  fields?: Partial<Record<RowField, string>>;
  /** Quantity per size when the row holds several sizes. */
  allocations?: Record<string, string>;
}

const isObject = (v: unknown): v is Record<string, unknown> => typeof v === "object" && v !== null && !Array.isArray(v);
const count = (v: unknown) => (typeof v === "number" ? v : 0);

export function readAssistantAnalysis(value: unknown): AssistantAnalysis {
  const base = parseImportAnalysis(value);
  const v = isObject(value) ? value : {};
  const reviews: ColumnReview[] = (Array.isArray(v.columnReviews) ? v.columnReviews.filter(isObject) : [])
    .filter((r) => typeof r.sourceColumn === "string")
    .map((r) => {
      const s = isObject(r.suggestion) ? r.suggestion : null;
      const confidence = s?.confidence === "high" || s?.confidence === "medium" || s?.confidence === "low" ? s.confidence : "low";
      return {
        sourceColumn: String(r.sourceColumn),
        suggestion:
          s && typeof s.suggestedField === "string"
            ? { suggestedField: s.suggestedField, confidence, explanation: typeof s.explanation === "string" ? s.explanation : "" }
            : null,
      };
    });
  const columns = Array.isArray(v.columns) ? v.columns.filter((c): c is string => typeof c === "string") : [];
  const summary = isObject(v.columnSummary) ? v.columnSummary : null;
  return {
    ...base,
    // Without the service's list of columns, the reviewed ones are all that can be offered.
    columns: columns.length > 0 ? columns : reviews.map((r) => r.sourceColumn),
    columnSummary: summary
      ? {
          rulesResolved: count(summary.rulesResolved),
          requireReview: count(summary.requireReview),
          geminiSuggested: count(summary.geminiSuggested),
        }
      : null,
    columnReviews: reviews,
  };
}

// ---- request builders -------------------------------------------------------------------------

/** A new header row starts over: only the header row is sent, the columns chosen under the old headers go. */
export const withHeaderRow = (headerRow: number): ImportMapping => ({ headerRow, columns: {} });

/** A column chosen for a field (or "" for "Sin asignar") keeps the header row and the columns so far. */
export function withColumn(mapping: ImportMapping, field: MappingField, column: string): ImportMapping {
  const columns = { ...mapping.columns };
  if (column === "") delete columns[field];
  else columns[field] = column;
  return { ...mapping, columns };
}

/** The mapping as the service reads it, or undefined when nothing was chosen. */
export function mappingBody(mapping: ImportMapping): Record<string, string | number> | undefined {
  const body: Record<string, string | number> = {};
  if (mapping.headerRow !== undefined) body.headerRow = mapping.headerRow;
  for (const [field] of MAPPING_FIELDS) {
    const column = mapping.columns[field];
    if (column) body[field] = column;
  }
  return Object.keys(body).length > 0 ? body : undefined;
}

/** A typed header row, or null while it is not a whole number from 1 to 50. */
export function headerRowOf(text: string): number | null {
  if (!/^\d{1,2}$/.test(text.trim())) return null;
  const n = Number(text.trim());
  return n >= 1 && n <= MAX_HEADER_ROW ? n : null;
}

export const fileProblem = (file: Pick<File, "name" | "size" | "type">) =>
  pickedFileProblem(file, PRODUCT_FILE_RULE) === null ? null : PRODUCT_FILE_REFUSED;

// ---- the review -------------------------------------------------------------------------------

export const effectiveDecision = (row: ImportRow, o: RowOverride | undefined): ImportDecision => o?.decision ?? row.decision;
export const effectiveField = (row: ImportRow, o: RowOverride | undefined, field: RowField): string =>
  o?.fields?.[field] ?? row[field] ?? "";

const ZERO = /^0*(?:\.0*)?$/;
const accepted = (d: ImportDecision) => d === "import" || d === "simple";

/** Every row as the service takes it back: its decision and only what the person overrode. */
export function reviewRows(analysis: ImportAnalysis, overrides: Readonly<Record<number, RowOverride>>) {
  return analysis.rows.map((row) => {
    const o = overrides[row.sourceRow];
    const out: Record<string, unknown> = { sourceRow: row.sourceRow, decision: effectiveDecision(row, o), ...(o?.fields ?? {}) };
    if (o?.allocations)
      out.allocations = Object.entries(o.allocations)
        .filter(([, q]) => q.trim() !== "")
        .map(([size, quantity]) => ({ size, quantity: quantity.trim() }));
    // A file this system exported keeps its categories, as the catalog's own import does.
    out.departmentTarget = analysis.sourceSystem === "VESKAR" ? "category" : "none";
    return out;
  });
}

export function canConfirm(s: ImportState, canImport: boolean): boolean {
  if (!canImport || !s.acknowledged || !s.analysis) return false;
  const rows = s.analysis.rows.filter((r) => accepted(effectiveDecision(r, s.overrides[r.sourceRow])));
  if (rows.length === 0) return false;
  return s.warehouseId !== "" || rows.every((r) => ZERO.test(effectiveField(r, s.overrides[r.sourceRow], "stock").trim()));
}

export function rowObservations(row: ImportRow): string {
  const notes = [...(row.reasons ?? []), ...(row.issues ?? [])];
  // The service's levels read in Spanish; any other word is shown as it came.
  const confidence = CONFIDENCE_LABEL[row.confidence ?? ""] ?? row.confidence ?? "";
  return `Confianza: ${confidence} · ${notes.length > 0 ? notes.join(" · ") : "Sin observaciones"}`;
}

export function suggestionText(review: ColumnReview): string {
  const s = review.suggestion;
  if (!s) return "Requiere que elijas qué significa.";
  return `VESKAR AI sugiere: ${fieldLabel(s.suggestedField)} · Confianza ${CONFIDENCE_LABEL[s.confidence]}.`;
}

export function analysisLine(a: AssistantAnalysis): string {
  const { read, ready, review, conflicts } = a.summary;
  return `${read} filas · ${ready} listas · ${review} para revisar · ${conflicts} conflictos.`;
}

export function columnLine(a: AssistantAnalysis): string | null {
  const c = a.columnSummary;
  return c
    ? `${c.rulesResolved} columnas por reglas · ${c.requireReview} requieren revisión · ${c.geminiSuggested} sugerencias de VESKAR AI.`
    : null;
}

export const pageLabel = (page: number, total: number) =>
  total === 0 ? "Sin filas" : `${page * PAGE_SIZE + 1}–${Math.min(total, (page + 1) * PAGE_SIZE)} de ${total}`;

export const resultTitle = (r: ImportResult) => (r.conflicts.length > 0 ? "Importación con conflictos" : "Importación completada ✓");

export const resultCounts = (r: ImportResult) =>
  `${r.importedProducts} productos creados · ${r.importedVariants} variantes · ${r.read} filas · ${r.replayed} ya importadas · ${r.pending} pendientes · ${r.conflicts.length} conflictos`;

/** The line the conversation gets once the import is done. */
export const resultNote = (r: ImportResult) =>
  `${resultTitle(r)}. Productos creados: ${r.importedProducts}. Variantes: ${r.importedVariants}. Filas: ${r.read}. Ya importadas: ${r.replayed}. Pendientes: ${r.pending}. Conflictos: ${r.conflicts.length}.`;

// ---- the steps --------------------------------------------------------------------------------

export interface ImportState {
  file: File | null;
  mapping: ImportMapping;
  analysis: AssistantAnalysis | null;
  overrides: Record<number, RowOverride>;
  ignored: string[];
  page: number;
  warehouseId: string;
  acknowledged: boolean;
  result: ImportResult | null;
}

export const initialImport = (warehouseId = ""): ImportState => ({
  file: null,
  mapping: EMPTY_MAPPING,
  analysis: null,
  overrides: {},
  ignored: [],
  page: 0,
  warehouseId,
  acknowledged: false,
  result: null,
});

export type ImportAction =
  | { type: "analysed"; file: File; mapping: ImportMapping; analysis: AssistantAnalysis }
  | { type: "failed"; file: File; mapping: ImportMapping }
  | { type: "edited"; sourceRow: number; change: RowOverride }
  | { type: "page"; page: number }
  | { type: "warehouse"; warehouseId: string }
  | { type: "acknowledged"; value: boolean }
  | { type: "ignored"; column: string }
  | { type: "imported"; result: ImportResult }
  | { type: "restart" };

export function importReducer(s: ImportState, a: ImportAction): ImportState {
  switch (a.type) {
    case "analysed": {
      // A new analysis is a new set of rows: earlier edits and the acknowledgement no longer apply.
      const sameFile = s.file === a.file;
      return {
        ...s,
        file: a.file,
        mapping: a.mapping,
        analysis: a.analysis,
        overrides: {},
        ignored: sameFile ? s.ignored : [],
        page: 0,
        acknowledged: false,
        result: null,
      };
    }
    case "failed":
      // A refused re-analysis keeps the review it had; a refused new file keeps only the file and
      // the header row tried, so another header row can be chosen (titles above the headers).
      return s.file === a.file && s.analysis ? s : { ...initialImport(s.warehouseId), file: a.file, mapping: a.mapping };
    case "edited": {
      const before = s.overrides[a.sourceRow] ?? {};
      const next: RowOverride = {
        ...before,
        ...(a.change.decision ? { decision: a.change.decision } : {}),
        fields: { ...before.fields, ...a.change.fields },
        allocations: a.change.allocations ? { ...before.allocations, ...a.change.allocations } : before.allocations,
      };
      return { ...s, overrides: { ...s.overrides, [a.sourceRow]: next }, acknowledged: false };
    }
    case "page": {
      const last = s.analysis ? Math.max(0, Math.ceil(s.analysis.rows.length / PAGE_SIZE) - 1) : 0;
      return { ...s, page: Math.min(Math.max(0, a.page), last) };
    }
    case "warehouse":
      return { ...s, warehouseId: a.warehouseId };
    case "acknowledged":
      return { ...s, acknowledged: a.value };
    case "ignored":
      return { ...s, ignored: [...s.ignored, a.column] };
    case "imported":
      return { ...s, result: a.result, acknowledged: false };
    case "restart":
      return initialImport(s.warehouseId);
  }
}
