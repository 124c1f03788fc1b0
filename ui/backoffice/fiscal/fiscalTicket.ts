// What the sale ticket offers for the sale's fiscal documents, as plain rules.
import type { FiscalDocument } from "../../core/records/fiscal";
import type { Tone } from "../../kit";
import type { FiscalCapabilities } from "./capabilities";

export const ISSUE_FAILED_TEXT = "No fue posible emitir. Reintenta con la misma operación.";

const STATUS_LABELS: Record<string, string> = {
  issued: "Emitido",
  cancelled: "Cancelado",
  issue_failed: "Falló la emisión",
};

export function documentStatus(status: string): { label: string; tone: Tone } {
  const tone: Tone = status === "issued" ? "success" : status === "cancelled" ? "neutral" : "warning";
  return { label: STATUS_LABELS[status] ?? "En proceso", tone };
}

export type IssueOffer = "issue" | "needs-customer" | null;

/** "Facturar" for a sale without documents; the disabled hint when it has no customer. */
export function issueOffer(documents: readonly FiscalDocument[], customerId: string | null, can: FiscalCapabilities): IssueOffer {
  if (documents.length > 0 || !can.issue) return null;
  return customerId ? "issue" : "needs-customer";
}

export interface DocumentActions {
  retry: boolean;
  cancel: boolean;
  xml: boolean;
  pdf: boolean;
  failure: string | null;
}

export function documentActions(doc: FiscalDocument, can: FiscalCapabilities): DocumentActions {
  const failed = doc.status === "issue_failed";
  return {
    retry: failed && can.issue,
    cancel: doc.status === "issued" && can.cancel,
    xml: doc.xmlAvailable && can.download,
    pdf: doc.pdfAvailable && can.download,
    failure: failed ? doc.errorMessage || ISSUE_FAILED_TEXT : null,
  };
}

const UUID = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/i;

/** `cfdi-{id}.xml` when the reply's id is a UUID; any other id names no file, so a fixed name is used. */
export function fiscalFileName(documentId: string, kind: "xml" | "pdf"): string {
  return UUID.test(documentId) ? `cfdi-${documentId}.${kind}` : `cfdi-comprobante.${kind}`;
}

/** The returned document replaces the one with its id, or is added. */
export function replaceDocument(list: readonly FiscalDocument[], doc: FiscalDocument): FiscalDocument[] {
  return list.some((d) => d.id === doc.id) ? list.map((d) => (d.id === doc.id ? doc : d)) : [...list, doc];
}
