// The fiscal documents of a completed sale, below its ticket: issue ("Facturar"),
// retry a failed issue under the same key, cancel, and save the XML and the PDF.
import { useEffect, useState } from "react";
import { serviceErrorText } from "../../core/actions/errorText";
import { useActionGuard } from "../../core/actions/useActionGuard";
import { saveFile } from "../../core/files/fileTransfer";
import { newUuid } from "../../core/ids";
import type { ShellApiClient } from "../../core/modules/contract";
import { parseFiscalDocument, parseFiscalDocuments, type FiscalDocument } from "../../core/records/fiscal";
import { AlertLine, Badge, Button, ErrorLine } from "../../kit";
import type { FiscalCapabilities } from "./capabilities";
import { documentActions, documentStatus, fiscalFileName, issueOffer, replaceDocument } from "./fiscalTicket";
import "./fiscal.css";

export type FiscalTicketClient = Pick<
  ShellApiClient,
  "listSaleFiscalDocuments" | "issueFiscalDocument" | "cancelFiscalDocument" | "downloadFiscalArtifact"
>;

export interface SaleFiscalActionsProps {
  apiClient: FiscalTicketClient;
  organizationId: string;
  sale: { id: string; status: string; customerId: string | null };
  can: FiscalCapabilities;
}

/** Mount it keyed by the sale: the idempotency key belongs to the sale as this view shows it. */
export function SaleFiscalActions({ apiClient, organizationId, sale, can }: SaleFiscalActionsProps) {
  const [idempotencyKey] = useState(newUuid);
  const [documents, setDocuments] = useState<FiscalDocument[]>([]);
  const [error, setError] = useState<string | null>(null);
  const guard = useActionGuard();

  useEffect(() => {
    let live = true;
    apiClient
      .listSaleFiscalDocuments(organizationId, sale.id)
      .then((rows) => {
        if (live) setDocuments(parseFiscalDocuments(rows));
      })
      .catch(() => {
        // A failed load shows no documents.
      });
    return () => {
      live = false;
    };
  }, [apiClient, organizationId, sale.id]);

  if (sale.status !== "completed") return null;

  const issue = () =>
    guard.run(async () => {
      setError(null);
      try {
        const doc = parseFiscalDocument(await apiClient.issueFiscalDocument(organizationId, { saleId: sale.id, idempotencyKey }));
        setDocuments((list) => replaceDocument(list, doc));
      } catch (reason) {
        setError(serviceErrorText(reason, "No fue posible solicitar la factura."));
      }
    });

  const cancel = (doc: FiscalDocument) =>
    guard.run(async () => {
      setError(null);
      try {
        const next = parseFiscalDocument(await apiClient.cancelFiscalDocument(organizationId, doc.id, { reason: "02" }));
        setDocuments((list) => replaceDocument(list, next));
      } catch (reason) {
        setError(serviceErrorText(reason, "No fue posible solicitar la cancelación."));
      }
    });

  const download = async (doc: FiscalDocument, kind: "xml" | "pdf") => {
    setError(null);
    try {
      saveFile(await apiClient.downloadFiscalArtifact(organizationId, doc.id, kind), fiscalFileName(doc.id, kind));
    } catch {
      setError("No fue posible descargar el archivo fiscal.");
    }
  };

  const offer = issueOffer(documents, sale.customerId, can);
  return (
    <section className="vk-fiscal-ticket" aria-label="Factura electrónica">
      {offer === "issue" ? (
        <Button variant="secondary" busy={guard.busy} disabled={guard.busy} onClick={() => void issue()}>
          Facturar
        </Button>
      ) : null}
      {offer === "needs-customer" ? (
        <Button variant="secondary" disabled>
          Asigna cliente para facturar
        </Button>
      ) : null}
      {documents.map((doc) => {
        const status = documentStatus(doc.status);
        const actions = documentActions(doc, can);
        return (
          <div key={doc.id} className="vk-fiscal-doc">
            <div className="vk-fiscal-doc__head">
              <Badge tone={status.tone} dot>
                {status.label}
              </Badge>
              {doc.fiscalUuid ? <span className="vk-fiscal-doc__uuid">Folio fiscal {doc.fiscalUuid}</span> : null}
            </div>
            {actions.failure ? <AlertLine tone="warning">{actions.failure}</AlertLine> : null}
            <div className="vk-fiscal-doc__actions">
              {actions.retry ? (
                <Button size="sm" variant="secondary" busy={guard.busy} disabled={guard.busy} onClick={() => void issue()}>
                  Reintentar
                </Button>
              ) : null}
              {actions.xml ? (
                <Button size="sm" variant="ghost" onClick={() => void download(doc, "xml")}>
                  Descargar XML
                </Button>
              ) : null}
              {actions.pdf ? (
                <Button size="sm" variant="ghost" onClick={() => void download(doc, "pdf")}>
                  Descargar / imprimir PDF
                </Button>
              ) : null}
              {actions.cancel ? (
                <Button size="sm" variant="danger" busy={guard.busy} disabled={guard.busy} onClick={() => void cancel(doc)}>
                  Cancelar CFDI (motivo 02)
                </Button>
              ) : null}
            </div>
          </div>
        );
      })}
      <ErrorLine message={error} />
    </section>
  );
}
