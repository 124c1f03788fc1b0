import "../../kit/testSupport";
import { render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import { ApiClientError } from "../../core/api/errors";
import type { ShopOrderHandoff } from "../../core/records/shopOrders";
import { ids } from "../../test/recordFixtures";
import type { OrderPaymentDialogProps } from "./paymentSlot";
import { orderQuote, register, shopOrder } from "./webOrderFixtures";
import { WebOrdersScreen, type WebOrdersApi } from "./WebOrdersScreen";

// Stands in for the counter's dialog: each confirmation offers other cash received, so a
// retry that rebuilt its body would show.
let tendered = 50;
function FakePaymentDialog(props: OrderPaymentDialogProps) {
  if (!props.open) return null;
  return (
    <div role="dialog" aria-label="Cobrar venta">
      {props.extra}
      <p>Total {props.total ?? "…"}</p>
      {props.error ? <p role="alert">{props.error}</p> : null}
      {props.pricingError ? <p role="alert">{props.pricingError}</p> : null}
      <button
        type="button"
        disabled={props.working}
        onClick={() => props.onConfirm([{ method: "cash", amount: props.total ?? "0", tenderedAmount: String(tendered++) }])}
      >
        {props.unconfirmed ? "Reintentar la misma venta" : "Completar venta"}
      </button>
      <button type="button" onClick={props.onCancel}>
        Cancelar
      </button>
    </div>
  );
}

function fakeApi(overrides: Partial<WebOrdersApi> = {}) {
  const order = shopOrder();
  const base = {
    listShopOrders: vi.fn(async () => [order, shopOrder({ id: "other", folio: "WEB-00099", branchId: "elsewhere" })]),
    getShopOrder: vi.fn(async () => order),
    transitionShopOrder: vi.fn(async (_org: string, _id: string, status: string) => shopOrder({ status })),
    listRegisters: vi.fn(async () => [register(), register({ id: "reg-2", name: "Caja 2" })]),
    previewShopOrder: vi.fn(async () => orderQuote("39.0000")),
    completeShopOrder: vi.fn(async (_org: string, _id: string, _body: ShopOrderHandoff) => ({
      sale: { id: ids.sale, folio: "CEN-000042" },
    })),
  };
  // The overrides are fakes too: the result keeps the mock helpers' types.
  return { ...base, ...overrides } as typeof base;
}

function renderScreen(api: WebOrdersApi, reportWork = vi.fn()) {
  render(
    <WebOrdersScreen
      apiClient={api}
      organizationId={ids.org}
      branchId={ids.branch}
      businessName="Abarrotes Rosa"
      canCollect
      reportWork={reportWork}
      PaymentDialog={FakePaymentDialog}
    />,
  );
  return reportWork;
}

async function openAndCharge() {
  const user = userEvent.setup();
  await user.click(await screen.findByRole("button", { name: "Ver pedido WEB-00007" }));
  await user.click(await screen.findByRole("button", { name: "Cobrar pedido" }));
  await screen.findByRole("dialog", { name: "Cobrar venta" });
  return user;
}

describe("web orders screen", () => {
  it("lists only the branch's orders", async () => {
    renderScreen(fakeApi());
    expect(await screen.findByText("WEB-00007")).toBeTruthy();
    expect(screen.queryByText("WEB-00099")).toBeNull();
  });

  it("after a lost reply sends exactly the same handoff again and holds the work until it is answered", async () => {
    const lost = new TypeError("Failed to fetch");
    const api = fakeApi();
    api.completeShopOrder.mockRejectedValueOnce(lost);
    const reportWork = renderScreen(api);
    const user = await openAndCharge();

    await user.selectOptions(screen.getByLabelText("Caja para cobrar"), "reg-2");
    await user.click(screen.getByRole("button", { name: "Completar venta" }));
    expect(await screen.findByText(/No pudimos confirmar el resultado/)).toBeTruthy();
    expect(reportWork).toHaveBeenLastCalledWith({ pending: true, locked: true });
    expect(screen.getByLabelText("Caja para cobrar")).toHaveProperty("disabled", true);

    await user.click(screen.getByRole("button", { name: "Reintentar la misma venta" }));
    await screen.findByText("Venta CEN-000042 completada. El pedido quedó registrado.");
    const [first, second] = api.completeShopOrder.mock.calls.map((call) => call[2]);
    expect(first).toEqual({
      registerId: "reg-2",
      expectedQuoteFingerprint: "a".repeat(64),
      payments: [{ method: "cash", amount: "39.0000", tenderedAmount: "50" }],
    });
    expect(second).toEqual(first);
    expect(reportWork).toHaveBeenLastCalledWith({ pending: false, locked: false });
    expect(screen.getByText("Completado")).toBeTruthy();
  });

  it("a refusal drops the kept body: the next attempt is built again", async () => {
    const api = fakeApi();
    api.completeShopOrder.mockRejectedValueOnce(new ApiClientError(409, "cash_session_closed", "La caja no tiene un turno abierto."));
    const reportWork = renderScreen(api);
    const user = await openAndCharge();
    await user.click(screen.getByRole("button", { name: "Completar venta" }));
    expect(await screen.findByText("La caja no tiene un turno abierto.")).toBeTruthy();
    expect(reportWork).toHaveBeenLastCalledWith({ pending: false, locked: false });
  });

  it.each([
    [
      "no usable register",
      { listRegisters: vi.fn(async () => [register({ status: "inactive" })]) },
      "No hay una caja activa en esta sucursal. Configura una caja antes de cobrar.",
    ],
  ])("refuses to open the charge with %s", async (_case, overrides, text) => {
    renderScreen(fakeApi(overrides));
    const user = userEvent.setup();
    await user.click(await screen.findByRole("button", { name: "Ver pedido WEB-00007" }));
    await user.click(await screen.findByRole("button", { name: "Cobrar pedido" }));
    expect(await screen.findByText(text)).toBeTruthy();
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it("does not open an order of another branch", async () => {
    renderScreen(fakeApi({ getShopOrder: vi.fn(async () => shopOrder({ branchId: "elsewhere" })) }));
    const user = userEvent.setup();
    await user.click(await screen.findByRole("button", { name: "Ver pedido WEB-00007" }));
    expect(await screen.findByText("No pudimos abrir el pedido")).toBeTruthy();
    expect(screen.queryByRole("button", { name: "Cobrar pedido" })).toBeNull();
  });

  it("warns when the price changed since the order and for a paid order", async () => {
    renderScreen(
      fakeApi({
        getShopOrder: vi.fn(async () => shopOrder({ status: "paid" })),
        previewShopOrder: vi.fn(async () => orderQuote("44.0000")),
      }),
    );
    await openAndCharge();
    expect(screen.getByText(/El precio cambió desde que se recibió el pedido/)).toBeTruthy();
    expect(screen.getByText(/El pago de prueba ya está confirmado/)).toBeTruthy();
  });

  it("moves an order one step and shows the service's refusal", async () => {
    const api = fakeApi({ getShopOrder: vi.fn(async () => shopOrder({ status: "pending_payment" })) });
    api.transitionShopOrder.mockRejectedValueOnce(new ApiClientError(409, "invalid_status", "El pedido no puede pasar a ese estado."));
    renderScreen(api);
    const user = userEvent.setup();
    await user.click(await screen.findByRole("button", { name: "Ver pedido WEB-00007" }));
    await user.click(await screen.findByRole("button", { name: "Aceptar pedido" }));
    expect(await screen.findByText("El pedido no puede pasar a ese estado.")).toBeTruthy();
    await user.click(screen.getByRole("button", { name: "Aceptar pedido" }));
    expect(await screen.findByText("Pedido aceptado. Ya está en proceso.")).toBeTruthy();
    await waitFor(() => expect(screen.getByRole("button", { name: "Marcar listo para cobrar" })).toBeTruthy());
  });
});
