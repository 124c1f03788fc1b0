import "../../kit/testSupport";
import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import { ApiClientError } from "../../core/api/errors";
import * as files from "../../core/files/fileTransfer";
import type { FiscalDocument } from "../../core/records/fiscal";
import type { FiscalCapabilities } from "./capabilities";
import { SaleFiscalActions, type FiscalTicketClient } from "./SaleFiscalActions";

const ORG = "00000000-0000-4000-8000-000000000001";
const SALE = "00000000-0000-4000-8000-0000000000aa";
const DOC = "0b5d7c1e-3c55-4d0e-9a57-2f0d7f1b9c11";
const can: FiscalCapabilities = {
  viewSettings: true,
  manageSettings: true,
  productSection: true,
  issue: true,
  cancel: true,
  download: true,
};
const failed: FiscalDocument = { id: DOC, status: "issue_failed", errorMessage: null, xmlAvailable: false, pdfAvailable: false };
const issued: FiscalDocument = {
  id: DOC,
  status: "issued",
  fiscalUuid: "A1B2C3D4-0000-4000-8000-000000000001",
  xmlAvailable: true,
  pdfAvailable: true,
};

function fakeClient(initial: FiscalDocument[] = [], replies: FiscalDocument[] = []) {
  const queue = [...replies];
  return {
    listSaleFiscalDocuments: vi.fn<FiscalTicketClient["listSaleFiscalDocuments"]>(async () => initial),
    issueFiscalDocument: vi.fn<FiscalTicketClient["issueFiscalDocument"]>(async () => queue.shift()),
    cancelFiscalDocument: vi.fn<FiscalTicketClient["cancelFiscalDocument"]>(async () => ({ ...issued, status: "cancelled" })),
    downloadFiscalArtifact: vi.fn<FiscalTicketClient["downloadFiscalArtifact"]>(async () => new Blob(["x"])),
  } satisfies FiscalTicketClient;
}

function show(client: FiscalTicketClient, customerId: string | null = "00000000-0000-4000-8000-0000000000cc") {
  return render(
    <SaleFiscalActions apiClient={client} organizationId={ORG} sale={{ id: SALE, status: "completed", customerId }} can={can} />,
  );
}

describe("the ticket's fiscal actions", () => {
  it("retries a failed issue with the same idempotency key, then offers the files and the cancellation", async () => {
    const client = fakeClient([], [failed, issued]);
    show(client);
    await userEvent.click(await screen.findByRole("button", { name: "Facturar" }));
    expect(await screen.findByText("No fue posible emitir. Reintenta con la misma operación.")).toBeTruthy();
    await userEvent.click(screen.getByRole("button", { name: "Reintentar" }));
    expect(await screen.findByText(/Folio fiscal A1B2C3D4/)).toBeTruthy();

    const [first, second] = client.issueFiscalDocument.mock.calls;
    expect(first?.[1]).toEqual({ saleId: SALE, idempotencyKey: expect.stringMatching(/^[0-9a-f-]{36}$/) });
    expect(second?.[1]).toEqual(first?.[1]);
    expect(screen.queryByRole("button", { name: "Facturar" })).toBeNull();

    const save = vi.spyOn(files, "saveFile").mockImplementation(() => undefined);
    await userEvent.click(screen.getByRole("button", { name: "Descargar XML" }));
    await userEvent.click(screen.getByRole("button", { name: "Descargar / imprimir PDF" }));
    expect(save.mock.calls.map((call) => call[1])).toEqual([`cfdi-${DOC}.xml`, `cfdi-${DOC}.pdf`]);

    await userEvent.click(screen.getByRole("button", { name: "Cancelar CFDI (motivo 02)" }));
    expect(client.cancelFiscalDocument).toHaveBeenCalledWith(ORG, DOC, { reason: "02" });
    expect(await screen.findByText("Cancelado")).toBeTruthy();
    expect(screen.queryByRole("button", { name: "Cancelar CFDI (motivo 02)" })).toBeNull();
  });

  it("a sale without a customer cannot be invoiced", async () => {
    const client = fakeClient();
    show(client, null);
    const hint = await screen.findByRole("button", { name: "Asigna cliente para facturar" });
    expect((hint as HTMLButtonElement).disabled).toBe(true);
    expect(screen.queryByRole("button", { name: "Facturar" })).toBeNull();
  });

  it("shows the service's refusal of an issue and the fallback when a download fails", async () => {
    const refusing = fakeClient();
    refusing.issueFiscalDocument.mockRejectedValue(new ApiClientError(422, "validation_error", "El cliente no tiene datos fiscales."));
    const { unmount } = show(refusing);
    await userEvent.click(await screen.findByRole("button", { name: "Facturar" }));
    expect(await screen.findByText("El cliente no tiene datos fiscales.")).toBeTruthy();
    unmount();

    const client = fakeClient([issued]);
    client.downloadFiscalArtifact.mockRejectedValue(new Error("network"));
    show(client);
    await userEvent.click(await screen.findByRole("button", { name: "Descargar XML" }));
    expect(await screen.findByText("No fue posible descargar el archivo fiscal.")).toBeTruthy();
  });
});
