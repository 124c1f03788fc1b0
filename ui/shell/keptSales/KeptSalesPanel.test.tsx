import "../../kit/testSupport";
import { render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { ApiClient } from "../../core/api";
import { setHostTransport, type JsonValue } from "../../core/host";
import { OfflineSync } from "../../core/offline/engine";
import { fakeOfflineHost, type FakeOfflineHost } from "../../core/offline/fakeOfflineHost";
import { describedLinesKey } from "../../core/offline/keptSales";
import { rechargeRequests } from "../../core/offline/recharge";
import { memoryTokenStore } from "../../test/apiFakes";
import { fingerprint, ids, longToken, saleInput } from "../../test/recordFixtures";
import { SyncBadge } from "../SyncBadge";
import { KeptSalesReview, useKeptSalesReview } from "./KeptSalesReview";

const organization = {
  id: ids.org,
  workspaceSlug: "abarrotes",
  displayName: "Abarrotes Rosa",
  status: "active" as const,
  timezone: "America/Mexico_City",
  currency: "MXN",
  countryCode: "MX",
};
const CONFLICT = "cccccccc-0000-4000-8000-000000000001";
const FAILED = "ffffffff-0000-4000-8000-000000000002";
const scope = { organizationId: ids.org, branchId: ids.branch, registerId: ids.register };

const keptRequest = (operationId: string) =>
  ({
    operationId,
    ...saleInput(),
    payments: [{ method: "cash", amount: "18.00", tenderedAmount: "50.00" }],
    offlineExpectedTotal: "18.0000",
    expectedQuoteFingerprint: fingerprint,
  }) as unknown as JsonValue;

let host: FakeOfflineHost;
let engine: OfflineSync;

beforeEach(async () => {
  host = fakeOfflineHost();
  setHostTransport(host.transport);
  const online = {
    health: async () => ({ status: "ok", service: "veskar-api" }),
    listWarehouses: async () => [],
  } as unknown as ApiClient;
  engine = new OfflineSync(online, memoryTokenStore(longToken), { connectivity: new EventTarget() });
  host.seed({
    id: CONFLICT,
    ...scope,
    payload: keptRequest(CONFLICT),
    state: "conflict",
    attemptCount: 1,
    lastError: "Sin existencias suficientes.",
    conflictJson: { status: 409, code: "insufficient_stock" },
  });
  host.cache.set(
    JSON.stringify([ids.org, ids.branch, ids.register, describedLinesKey(CONFLICT)]),
    JSON.stringify([{ variantId: ids.variant, productName: "Refresco", variantName: "Lata 355 ml", code: "7501", unitName: "Pieza" }]),
  );
  await engine.start();
  // Seeded after the start's replay, so it waits here for its back-off.
  host.seed({
    id: FAILED,
    ...scope,
    payload: keptRequest(FAILED),
    state: "failed",
    attemptCount: 1,
    createdAt: "2026-01-31T11:00:00.000Z",
  });
});

afterEach(() => {
  setHostTransport(null);
  const left = rechargeRequests.current();
  if (left) rechargeRequests.take(left.organizationId, left.branchId);
});

function Review({ branchId = ids.branch, onRecharge = vi.fn() }: { branchId?: string; onRecharge?: () => void }) {
  const review = useKeptSalesReview(engine);
  return (
    <>
      <SyncBadge source={engine} onOpen={review.open} />
      <KeptSalesReview
        review={review}
        organization={organization}
        branchId={branchId}
        apiClient={{ listRegisters: async () => [{ id: ids.register, name: "Caja 1" }] } as never}
        onRecharge={onRecharge}
      />
    </>
  );
}

// In view behind the open panel too, which hides the header from the accessibility tree.
const badge = () => screen.getByRole("status", { hidden: true });

async function openPanel() {
  await userEvent.click(screen.getByRole("button", { name: /^Ventas guardadas sin conexión/ }));
  return within(await screen.findByRole("dialog", { name: "Ventas guardadas sin conexión" }));
}

const card = (panel: ReturnType<typeof within>, id: string) => within(panel.getByRole("listitem", { name: `Venta guardada ${id}` }));

describe("kept sales panel", () => {
  it("shows each waiting sale with what a person needs, and the badge keeps the conflict count", async () => {
    render(<Review />);
    expect(badge().getAttribute("aria-label")).toMatch(/^Error \/ conflicto\. 1 venta por revisar/);
    const panel = await openPanel();
    const conflict = card(panel, CONFLICT);
    await conflict.findByText("Caja 1");
    expect(conflict.getByText("En conflicto")).toBeTruthy();
    expect(conflict.getByText("Refresco · Lata 355 ml × 1")).toBeTruthy();
    expect(conflict.getByText("Efectivo · recibido $50.00")).toBeTruthy();
    expect(conflict.getByText("Sin existencias suficientes. (409 · insufficient_stock)")).toBeTruthy();
    expect(conflict.getByText(CONFLICT)).toBeTruthy();
    expect(conflict.getByRole("button", { name: "Cobrar de nuevo" })).toHaveProperty("disabled", false);

    const failed = card(panel, FAILED);
    expect(failed.getByText("Falló el envío")).toBeTruthy();
    expect(failed.getByText(/^Siguiente intento: /)).toBeTruthy();
    expect(failed.queryByRole("button", { name: "Descartar" })).toBeNull();
    // Lines kept without their description show the product's id.
    expect(failed.getByText(`Producto ${ids.variant.slice(0, 8)} × 1`)).toBeTruthy();

    await engine.client.listWarehouses(ids.org);
    expect(badge().getAttribute("aria-label")).toMatch(/^Error \/ conflicto\. 1 venta por revisar/);
  });

  it("discards a conflict only with a reason, and lists it as settled", async () => {
    render(<Review />);
    const panel = await openPanel();
    await userEvent.click(await card(panel, CONFLICT).findByRole("button", { name: "Descartar" }));
    const dialog = within(await screen.findByRole("dialog", { name: "Descartar venta guardada" }));
    await userEvent.click(dialog.getByRole("button", { name: "Descartar venta" }));
    expect(await dialog.findByText("Escribe el motivo.")).toBeTruthy();
    expect(host.operations.get(CONFLICT)?.state).toBe("conflict");

    await userEvent.type(dialog.getByRole("textbox", { name: /Motivo/ }), "Se devolvió el efectivo");
    await userEvent.click(dialog.getByRole("button", { name: "Descartar venta" }));
    await waitFor(() => expect(panel.queryByRole("listitem", { name: `Venta guardada ${CONFLICT}` })).toBeNull());
    expect(host.audit.at(-1)).toMatchObject({ operationId: CONFLICT, toState: "synced", detail: "discarded: Se devolvió el efectivo" });
    expect(badge().getAttribute("aria-label")).not.toMatch(/por revisar/);

    await userEvent.click(panel.getByRole("tab", { name: "Resueltas" }));
    expect(await panel.findByText(/^Descartada · Se devolvió el efectivo · /)).toBeTruthy();
  });

  it("charges a conflict again through the sale screen and settles it with the new folio", async () => {
    const onRecharge = vi.fn();
    render(<Review onRecharge={onRecharge} />);
    const panel = await openPanel();
    await userEvent.click(await card(panel, CONFLICT).findByRole("button", { name: "Cobrar de nuevo" }));

    expect(onRecharge).toHaveBeenCalledTimes(1);
    const request = rechargeRequests.take(ids.org, ids.branch);
    expect(request).toMatchObject({
      keptId: CONFLICT,
      warehouseId: ids.warehouse,
      registerId: ids.register,
      priceListId: ids.priceList,
      tendered: "50.00",
      lines: [{ variantId: ids.variant, quantity: "1.0000", presentationId: null }],
    });
    await request?.settle("A-0042");
    expect(host.audit.at(-1)).toMatchObject({ operationId: CONFLICT, fromState: "conflict", detail: "recharged as A-0042" });
  });

  it("charges again only from the branch where the sale was kept", async () => {
    render(<Review branchId="11111111-2222-4333-8444-555555555555" />);
    const panel = await openPanel();
    const conflict = card(panel, CONFLICT);
    expect(await conflict.findByRole("button", { name: "Cobrar de nuevo" })).toHaveProperty("disabled", true);
    expect(conflict.getByText("Se cobra de nuevo desde la sucursal donde se guardó.")).toBeTruthy();
  });
});
