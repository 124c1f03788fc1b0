// The catalog's files: the export's name and what the import accepts.
import type { FileRule } from "../../core/files/fileTransfer";

/** `VESKAR_catalogo_{YYYY-MM-DD}.xlsx`, the date in UTC. */
export function exportFileName(now: Date): string {
  return `VESKAR_catalogo_${now.toISOString().slice(0, 10)}.xlsx`;
}

export const IMPORT_FILE_RULE: FileRule = {
  extensions: [".xlsx", ".xls", ".csv", ".tsv"],
  mimeTypes: [
    "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
    "application/vnd.ms-excel",
    "text/csv",
    "text/tab-separated-values",
  ],
  maxBytes: 10 * 1024 * 1024,
};
