// The reviewed spreadsheet import: the service's analysis of a file and the
// result of confirming a review of it.
import { z } from "zod";
import { parseRecord } from "./common";

const Text = z.string().nullable().optional();
const Texts = z.array(z.string()).nullable().optional();

export const ImportDecision = z.enum(["import", "simple", "pending", "exclude"]);
export type ImportDecision = z.infer<typeof ImportDecision>;

export const ImportRow = z.object({
  sourceRow: z.number().int(),
  decision: ImportDecision,
  productName: Text,
  originalName: Text,
  sourceCode: Text,
  sourceCodes: z
    .array(z.object({ code: z.string() }))
    .nullable()
    .optional(),
  department: Text,
  color: Text,
  size: Text,
  suggestedSizes: Texts,
  range: Text,
  price: Text,
  wholesaleFrom: Text,
  wholesalePrice: Text,
  cost: Text,
  stock: Text,
  confidence: Text,
  reasons: Texts,
  issues: Texts,
});
export type ImportRow = z.infer<typeof ImportRow>;

export const DepartmentSuggestion = z.object({
  sourceValue: z.string(),
  target: z.string(),
  confidence: z.enum(["high", "medium", "low"]),
});
export type DepartmentSuggestion = z.infer<typeof DepartmentSuggestion>;

export const ImportAnalysis = z.object({
  sourceSystem: z.string(),
  sourceImportId: z.string(),
  summary: z.object({
    read: z.number().int(),
    proposedProducts: z.number().int(),
    proposedVariants: z.number().int(),
    ready: z.number().int(),
    review: z.number().int(),
    conflicts: z.number().int(),
    missing: z.number().int(),
  }),
  departmentSuggestions: z.array(DepartmentSuggestion),
  rows: z.array(ImportRow),
});
export type ImportAnalysis = z.infer<typeof ImportAnalysis>;

export const ImportResult = z.object({
  importedProducts: z.number().int(),
  updatedProducts: z.number().int().optional(),
  importedVariants: z.number().int(),
  read: z.number().int(),
  replayed: z.number().int(),
  pending: z.number().int(),
  excluded: z.number().int(),
  conflicts: z.array(z.string()),
  warnings: z.array(z.string()),
  stockApplied: z.union([z.number(), z.string()]).optional(),
});
export type ImportResult = z.infer<typeof ImportResult>;

export const parseImportAnalysis = (value: unknown): ImportAnalysis => parseRecord(ImportAnalysis, value);
export const parseImportResult = (value: unknown): ImportResult => parseRecord(ImportResult, value);
