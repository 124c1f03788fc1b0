// The service import's review as plain data: the rows as the person edits them, when they may
// be confirmed, and what the result says.
import type { FileRule } from "../../core/files/fileTransfer";

export const SERVICE_FILE_RULE: FileRule = {
  extensions: [".jpg", ".jpeg", ".png", ".webp", ".pdf", ".csv", ".tsv", ".xlsx", ".xls", ".txt"],
  maxBytes: 10 * 1024 * 1024,
};

/** One proposed service; the texts are as typed, "" meaning not given. */
export interface ServiceRowDraft {
  sourceRow: number;
  include: boolean;
  name: string;
  price: string;
  durationMinutes: string;
  category: string;
  description: string;
  review: boolean;
}

export interface ServiceAnalysis {
  sourceImportId: string;
  rows: ServiceRowDraft[];
}

const isObject = (v: unknown): v is Record<string, unknown> => typeof v === "object" && v !== null && !Array.isArray(v);
const text = (v: unknown) => (typeof v === "string" ? v : typeof v === "number" ? String(v) : "");

export function readServiceAnalysis(value: unknown): ServiceAnalysis {
  const v = isObject(value) ? value : {};
  const rows = Array.isArray(v.rows) ? v.rows.filter(isObject) : [];
  return {
    sourceImportId: text(v.sourceImportId),
    rows: rows.map((r, i) => ({
      sourceRow: typeof r.sourceRow === "number" ? r.sourceRow : i + 1,
      include: r.include !== false,
      name: text(r.name),
      price: text(r.price),
      durationMinutes: text(r.durationMinutes),
      category: text(r.category),
      description: text(r.description),
      review: r.confidence === "review",
    })),
  };
}

const PRICE = /^\d{1,14}(?:\.\d{1,4})?$/;

/** A row's broken rule, or null: a name, a price that is empty or decimal text, a duration empty or 5 to 1440. */
export function serviceRowProblem(row: ServiceRowDraft): string | null {
  if (row.name.trim() === "") return "Escribe el nombre del servicio.";
  if ([...row.name.trim()].length > 200) return "El nombre admite hasta 200 caracteres.";
  if (row.price.trim() !== "" && !PRICE.test(row.price.trim())) return "Escribe el precio con hasta 4 decimales.";
  const minutes = row.durationMinutes.trim();
  if (minutes !== "" && (!/^\d+$/.test(minutes) || Number(minutes) < 5 || Number(minutes) > 1440))
    return "La duración debe estar entre 5 y 1440 minutos.";
  return null;
}

export const canConfirmServices = (rows: readonly ServiceRowDraft[]) =>
  rows.some((r) => r.include) && rows.filter((r) => r.include).every((r) => serviceRowProblem(r) === null);

const orNull = (value: string) => (value.trim() === "" ? null : value.trim());

/** The rows as the confirmation sends them: an emptied field is null. */
export function confirmRows(rows: readonly ServiceRowDraft[]) {
  return rows.map((r) => ({
    sourceRow: r.sourceRow,
    include: r.include,
    name: r.name.trim(),
    price: orNull(r.price),
    durationMinutes: orNull(r.durationMinutes) === null ? null : Number(r.durationMinutes.trim()),
    category: orNull(r.category),
    description: orNull(r.description),
  }));
}

export interface ServiceImportResult {
  created: number;
  replayed: number;
  skipped: number;
  errors: string[];
  warnings: string[];
}

const count = (v: unknown) => (typeof v === "number" && Number.isFinite(v) ? v : 0);
const texts = (v: unknown) => (Array.isArray(v) ? v.filter((s): s is string => typeof s === "string") : []);

export function readServiceResult(value: unknown): ServiceImportResult {
  const v = isObject(value) ? value : {};
  return {
    created: count(v.created),
    replayed: count(v.replayed),
    skipped: count(v.skipped),
    errors: texts(v.errors),
    warnings: texts(v.warnings),
  };
}

export const resultNote = (r: ServiceImportResult) =>
  `Servicios agregados: ${r.created} creados, ${r.replayed} ya existentes, ${r.skipped} omitidos.${r.errors.length > 0 ? ` ${r.errors.length} errores.` : ""}`;

export const resultTitle = (r: ServiceImportResult) =>
  r.errors.length > 0 ? "Servicios agregados parcialmente" : "Servicios agregados correctamente ✓";

export const resultCounts = (r: ServiceImportResult) =>
  `${r.created} creados · ${r.replayed} ya existentes · ${r.skipped} omitidos · ${r.errors.length} errores`;
