import { describe, expect, it } from "vitest";
import type { FiscalDocument } from "../../core/records/fiscal";
import type { FiscalCapabilities } from "./capabilities";
import { documentActions, documentStatus, fiscalFileName, ISSUE_FAILED_TEXT, issueOffer, replaceDocument } from "./fiscalTicket";

const all: FiscalCapabilities = {
  viewSettings: true,
  manageSettings: true,
  productSection: true,
  issue: true,
  cancel: true,
  download: true,
};
const none: FiscalCapabilities = { ...all, issue: false, cancel: false, download: false };
const doc = (status: string, extra: Partial<FiscalDocument> = {}): FiscalDocument => ({
  id: "0b5d7c1e-3c55-4d0e-9a57-2f0d7f1b9c11",
  status,
  fiscalUuid: status === "issue_failed" ? null : "A1B2C3D4-0000-4000-8000-000000000001",
  xmlAvailable: status !== "issue_failed",
  pdfAvailable: status !== "issue_failed",
  ...extra,
});

describe("the ticket's fiscal offer", () => {
  it.each([
    ["no documents, a customer", [], "c1", all, "issue"],
    ["no documents, no customer", [], null, all, "needs-customer"],
    ["no permission to issue", [], "c1", none, null],
    ["a document already", [doc("issued")], "c1", all, null],
  ] as const)("%s", (_name, docs, customer, can, offer) => {
    expect(issueOffer(docs, customer, can)).toBe(offer);
  });

  it.each([
    ["issued", all, { retry: false, cancel: true, xml: true, pdf: true, failure: null }],
    ["issued", none, { retry: false, cancel: false, xml: false, pdf: false, failure: null }],
    ["cancelled", all, { retry: false, cancel: false, xml: true, pdf: true, failure: null }],
    ["issue_failed", all, { retry: true, cancel: false, xml: false, pdf: false, failure: ISSUE_FAILED_TEXT }],
    ["issue_failed", none, { retry: false, cancel: false, xml: false, pdf: false, failure: ISSUE_FAILED_TEXT }],
  ] as const)("%s document", (status, can, actions) => {
    expect(documentActions(doc(status), can)).toEqual(actions);
  });

  it("a failed document shows the service's reason when it gives one", () => {
    expect(documentActions(doc("issue_failed", { errorMessage: "El PAC no respondió." }), all).failure).toBe("El PAC no respondió.");
  });

  it.each([
    ["issued", "success"],
    ["cancelled", "neutral"],
    ["issue_failed", "warning"],
    ["cancellation_pending", "warning"],
  ])("status %s has tone %s", (status, tone) => {
    expect(documentStatus(status).tone).toBe(tone);
  });
});

describe("fiscal file names", () => {
  it.each([
    ["0b5d7c1e-3c55-4d0e-9a57-2f0d7f1b9c11", "xml", "cfdi-0b5d7c1e-3c55-4d0e-9a57-2f0d7f1b9c11.xml"],
    ["0B5D7C1E-3C55-4D0E-9A57-2F0D7F1B9C11", "pdf", "cfdi-0B5D7C1E-3C55-4D0E-9A57-2F0D7F1B9C11.pdf"],
    ["../../etc/passwd", "xml", "cfdi-comprobante.xml"],
    ["0b5d7c1e-3c55-4d0e-9a57-2f0d7f1b9c11/../x", "pdf", "cfdi-comprobante.pdf"],
    ["", "pdf", "cfdi-comprobante.pdf"],
  ] as const)("%s → %s", (id, kind, name) => {
    expect(fiscalFileName(id, kind)).toBe(name);
  });
});

describe("the list after a reply", () => {
  it("replaces the document with the same id and keeps the others", () => {
    const other = doc("cancelled", { id: "11111111-1111-4111-8111-111111111111" });
    const cancelled = doc("cancelled");
    expect(replaceDocument([other, doc("issued")], cancelled)).toEqual([other, cancelled]);
    expect(replaceDocument([other], cancelled)).toEqual([other, cancelled]);
  });
});
