import { act, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useState } from "react";
import { describe, expect, it, vi } from "vitest";
import { ApiClientError } from "../../core/api/errors";
import type { PricingQuote, SaleInput } from "../../core/records/counter";
import type { HardwareDevice } from "../../core/records/devices";
import { ids, saleInput } from "../../test/recordFixtures";
import type { HardwareBridge } from "../../core/hardware/hardware";
import type { SaleForCheckout } from "../sale/saleContracts";
import { AFTER_SALE_TEXT } from "./afterSale";
import { fakeClient, networkDown, otherFingerprint, quote } from "./checkoutFakes";
import { CheckoutViews } from "./CheckoutViews";
import { COMPLETION_TEXT } from "./completion";
import { useCheckout } from "./useCheckout";
import { useActionGuard } from "../../core/actions/useActionGuard";

interface SaleState {
  saleKey: string;
  quote: PricingQuote | null;
}

const input = saleInput() as SaleInput;

function drawer(overrides: Partial<HardwareDevice> = {}): HardwareDevice {
  return {
    id: "5e6f7a8b-9c0d-4e5f-8a6b-7c8d9e0f1a2c",
    branchId: ids.branch,
    registerId: null,
    capability: "cash_drawer",
    name: "Cajón",
    driver: "simulator",
    enabled: true,
    isDefault: true,
    configuration: {},
    autoOpenOnCash: true,
    autoOpenOnNonCash: false,
    ...overrides,
  };
}

function fakeBridge() {
  return {
    runtime: "desktop",
    diagnose: vi.fn(async () => ({ ok: true, message: "" })),
    printReceipt: vi.fn(async () => ({ ok: true, message: "" })),
    printLabels: vi.fn(async () => ({ ok: true, message: "" })),
    openDrawer: vi.fn(async () => ({ ok: true, message: "Cajón abierto." })),
    readWeight: vi.fn(async () => "1.0000"),
  } satisfies HardwareBridge;
}

/** The sale screen as checkout sees it, with one action at a time. */
function setup(options: { devices?: HardwareDevice[]; refreshers?: (() => Promise<unknown>)[] } = {}) {
  const client = fakeClient();
  const bridge = fakeBridge();
  const statuses: string[] = [];
  const spies = {
    retryPricing: vi.fn(),
    refreshAfterConflict: vi.fn(async () => undefined),
    resetSale: vi.fn(),
    storeQuote: vi.fn(),
  };
  const control: { set?: (state: SaleState) => void } = {};
  let drawn = 0;
  const newId = () => `00000000-0000-4000-8000-${String(++drawn).padStart(12, "0")}`;

  function Harness() {
    const [state, setState] = useState<SaleState>({ saleKey: "key-1", quote: quote("100.0000") });
    control.set = setState;
    const guard = useActionGuard();
    const sale: SaleForCheckout = {
      saleKey: state.saleKey,
      buildSaleInput: () => input,
      quote: state.quote,
      chargeAllowed: state.quote !== null && !guard.busy,
      pricingError: null,
      retryPricing: () => {
        spies.retryPricing();
        setState((current) => ({ ...current, quote: null }));
      },
      storeQuote: (fresh, key) => {
        spies.storeQuote(fresh, key);
        setState({ saleKey: key, quote: fresh });
      },
      refreshAfterConflict: spies.refreshAfterConflict,
      resetSale: () => {
        spies.resetSale();
        setState({ saleKey: "empty", quote: null });
      },
      heldSaleId: null,
      lines: [],
      customer: null,
    };
    const checkout = useCheckout({
      client,
      organizationId: ids.org,
      sale,
      guard,
      permissions: [],
      devices: options.devices ?? [],
      hardwareBridge: bridge,
      onStatus: (message) => statuses.push(message),
      refreshers: options.refreshers ?? [],
      currency: "MXN",
      organizationName: "Abarrotes Rosa",
      userName: "Rosa",
      pagePrint: vi.fn(),
      newId,
    });
    return (
      <>
        <button onClick={checkout.openCheckout}>Cobrar</button>
        <output data-testid="unconfirmed">{String(checkout.unconfirmed)}</output>
        <CheckoutViews checkout={checkout} />
      </>
    );
  }

  render(<Harness />);
  const user = userEvent.setup();
  const sentIds = () => client.completeSale.mock.calls.map((call) => call[1].operationId);
  const confirmButton = () => screen.getByRole("button", { name: /Completar venta|Reintentar la misma venta|Comprobando/ });
  return { client, bridge, statuses, spies, control, user, sentIds, confirmButton };
}

async function openCheckout(user: ReturnType<typeof userEvent.setup>) {
  await user.click(screen.getByRole("button", { name: "Cobrar" }));
  return screen.getByRole("dialog", { name: "Cobrar venta" });
}

describe("checkout", () => {
  it("opens with the cash row paying the total and the received amount focused; change follows what is received", async () => {
    const { user } = setup();
    const dialog = await openCheckout(user);
    const received = within(dialog).getByLabelText("Efectivo recibido");
    await waitFor(() => expect(document.activeElement).toBe(received));
    expect(within(dialog).getByLabelText("Importe aplicado")).toHaveProperty("value", "100.00");
    await user.clear(received);
    await user.type(received, "150");
    expect(within(dialog).getByText("Cambio").nextElementSibling?.textContent).toBe("$50.00");
  });

  it("Enter in the received amount completes the sale once, however often it is pressed", async () => {
    const { client, user } = setup();
    const dialog = await openCheckout(user);
    const received = within(dialog).getByLabelText("Efectivo recibido");
    await waitFor(() => expect(document.activeElement).toBe(received));
    await user.clear(received);
    await user.type(received, "150{Enter}{Enter}");
    await screen.findByRole("dialog", { name: "Venta A-100" });
    expect(client.completeSale).toHaveBeenCalledTimes(1);
    expect(client.completeSale.mock.calls[0]![1].payments[0]).toMatchObject({ method: "cash", tenderedAmount: "150" });
  });

  it("Enter does not confirm while the received cash falls short", async () => {
    const { client, user } = setup();
    const dialog = await openCheckout(user);
    const received = within(dialog).getByLabelText("Efectivo recibido");
    await user.clear(received);
    await user.type(received, "50{Enter}");
    expect(client.completeSale).not.toHaveBeenCalled();
    expect(screen.getByRole("dialog", { name: "Cobrar venta" })).toBeTruthy();
  });

  it("after a lost reply the same sale can only be retried, with the same request, until its outcome is known", async () => {
    const { client, user, sentIds, confirmButton, spies, statuses } = setup();
    client.completeSale.mockRejectedValueOnce(networkDown());
    const dialog = await openCheckout(user);
    await user.click(confirmButton());

    await within(dialog).findByText(COMPLETION_TEXT.unconfirmed);
    expect(confirmButton().textContent).toBe("Reintentar la misma venta");
    expect(screen.getByTestId("unconfirmed").textContent).toBe("true");
    expect(within(dialog).getByRole("button", { name: "Cancelar" })).toHaveProperty("disabled", true);
    expect(within(dialog).getByLabelText("Efectivo recibido")).toHaveProperty("disabled", true);
    await user.keyboard("{Escape}");
    expect(screen.getByRole("dialog", { name: "Cobrar venta" })).toBeTruthy();

    await user.click(confirmButton());
    await screen.findByRole("dialog", { name: "Venta A-100" });
    expect(client.previewPricing).toHaveBeenCalledTimes(1);
    expect(client.completeSale.mock.calls[1]![1]).toEqual(client.completeSale.mock.calls[0]![1]);
    expect(new Set(sentIds()).size).toBe(1);
    expect(screen.queryByRole("dialog", { name: "Cobrar venta" })).toBeNull();
    expect(screen.getByTestId("unconfirmed").textContent).toBe("false");
    expect(spies.resetSale).toHaveBeenCalledTimes(1);
    expect(statuses).toContain("Venta completada · A-100");
    await waitFor(() => expect(document.activeElement).toBe(screen.getByRole("button", { name: "Imprimir ticket" })));
  });

  it("a stale sale (409) is re-priced and the rows start over for the new total under a new operation id", async () => {
    const { client, user, sentIds, confirmButton, spies, control } = setup();
    client.completeSale.mockRejectedValueOnce(new ApiClientError(409, "stale_quote", "La venta cambió en el servidor."));
    const dialog = await openCheckout(user);
    await user.click(confirmButton());

    await within(dialog).findByText("La venta cambió en el servidor.");
    expect(spies.retryPricing).toHaveBeenCalled();
    expect(spies.refreshAfterConflict).toHaveBeenCalled();
    expect(screen.getByTestId("unconfirmed").textContent).toBe("false");
    expect(within(dialog).getByText("Actualizando…")).toBeTruthy();

    // The sale screen's new preview arrives for the same cart.
    client.previewPricing.mockResolvedValue(quote("120.0000", otherFingerprint));
    act(() => control.set?.({ saleKey: "key-1", quote: quote("120.0000", otherFingerprint) }));
    await within(dialog).findByText(COMPLETION_TEXT.totalRefreshed);
    expect(within(dialog).getByLabelText("Importe aplicado")).toHaveProperty("value", "120.00");

    await user.click(confirmButton());
    await screen.findByRole("dialog", { name: "Venta A-100" });
    const [first, second] = sentIds();
    expect(second).not.toBe(first);
    expect(client.completeSale.mock.calls[1]![1]).toMatchObject({
      offlineExpectedTotal: "120.0000",
      expectedQuoteFingerprint: otherFingerprint,
    });
  });

  it("a price that changed since the cashier looked is not charged: the rows show the new total", async () => {
    const { client, user, confirmButton } = setup();
    client.previewPricing.mockResolvedValue(quote("130.0000", otherFingerprint));
    const dialog = await openCheckout(user);
    await user.click(confirmButton());
    await within(dialog).findByText(COMPLETION_TEXT.priceChanged);
    expect(client.completeSale).not.toHaveBeenCalled();
    expect(within(dialog).getByLabelText("Importe aplicado")).toHaveProperty("value", "130.00");
    expect(screen.getByTestId("unconfirmed").textContent).toBe("false");
  });

  it("a total verified again while the dialog is open resets the rows", async () => {
    const { user, control } = setup();
    const dialog = await openCheckout(user);
    await user.type(within(dialog).getByLabelText("Efectivo recibido"), "0");
    act(() => control.set?.({ saleKey: "key-2", quote: quote("90.0000") }));
    await within(dialog).findByText(COMPLETION_TEXT.totalRefreshed);
    expect(within(dialog).getByLabelText("Efectivo recibido")).toHaveProperty("value", "90.00");
  });

  it("a sale kept on this computer opens the local receipt with its operation id", async () => {
    const { client, user, confirmButton, sentIds, statuses } = setup();
    client.completeSale.mockResolvedValue({ offlinePending: true });
    await openCheckout(user);
    await user.click(confirmButton());
    const receipt = await screen.findByRole("dialog", { name: "Comprobante local pendiente" });
    expect(within(receipt).getByText(`Referencia local: ${sentIds()[0]}`)).toBeTruthy();
    expect(within(receipt).getByText("Total $100.00")).toBeTruthy();
    expect(statuses).toContain(COMPLETION_TEXT.offlineSaved);
  });

  it("opens the drawer for a cash sale and tells when the lists could not be refreshed", async () => {
    const { bridge, user, confirmButton, statuses } = setup({
      devices: [drawer()],
      refreshers: [async () => undefined, async () => Promise.reject(new Error("sin red"))],
    });
    bridge.openDrawer.mockResolvedValue({ ok: false, message: "El cajón no responde." });
    await openCheckout(user);
    await user.click(confirmButton());
    const ticket = await screen.findByRole("dialog", { name: "Venta A-100" });
    await within(ticket).findByText("El cajón no responde.");
    expect(bridge.openDrawer).toHaveBeenCalledWith(expect.objectContaining({ capability: "cash_drawer" }), "cash_payment");
    await waitFor(() => expect(statuses.at(-1)).toBe(AFTER_SALE_TEXT.listsCompleted));
  });
});
