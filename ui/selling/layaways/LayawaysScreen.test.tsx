import "../../kit/testSupport";
import { render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import { ApiClientError } from "../../core/api/errors";
import { ids } from "../../test/recordFixtures";
import { customer } from "../sale/saleFixtures";
import { register } from "../customers/testFixtures";
import type { LayawayCapabilities } from "./capabilities";
import { LayawaysScreen } from "./LayawaysScreen";
import type { LayawaysApi } from "./layawaysLoad";

const LAYAWAY_ID = "aaaaaaaa-0000-4000-8000-000000000001";
const all: LayawayCapabilities = { create: true, pay: true, cancel: true, complete: true };

function layaway(overrides: Record<string, unknown> = {}) {
  return {
    id: LAYAWAY_ID,
    layawayNumber: 7,
    customerNameSnapshot: "Ana López",
    status: "active",
    total: "500.0000",
    paidAmount: "100.0000",
    pendingBalance: "400.0000",
    dueDate: new Date(2026, 2, 9).toISOString(),
    note: null,
    lines: [
      {
        id: "l1",
        productNameSnapshot: "Sala",
        variantNameSnapshot: "Gris",
        quantity: "1.0000",
        unitPrice: "500.0000",
        totalAmount: "500.0000",
      },
    ],
    payments: [],
    ...overrides,
  };
}

const lookupItem = {
  productId: "p1",
  productName: "Sala",
  description: null,
  imageUrl: null,
  catalogKind: "physical",
  variantId: ids.variant,
  variantName: "Gris",
  code: null,
  price: "500.0000",
  basePrice: "500.0000",
  priceListId: ids.priceList,
  priceListName: "General",
  unitName: "pieza",
  baseUnitName: "pieza",
  brandName: null,
  allowFractionalQuantity: false,
  quantityPrecision: 0,
  trackInventory: true,
  isFavorite: false,
  stock: "3.0000",
  availableQuantity: "3.0000",
  exactCodeMatch: false,
  selectedPresentationId: null,
  presentations: [],
} as unknown as Awaited<ReturnType<LayawaysApi["lookupPos"]>>["data"][number];

function fakeApi(detail = layaway()) {
  return {
    listLayaways: vi.fn<LayawaysApi["listLayaways"]>(async () => ({ data: [detail], nextCursor: null })),
    getLayaway: vi.fn<LayawaysApi["getLayaway"]>(async () => detail),
    createLayaway: vi.fn<LayawaysApi["createLayaway"]>(async () => detail),
    payLayaway: vi.fn<LayawaysApi["payLayaway"]>(async () => detail),
    extendLayaway: vi.fn<LayawaysApi["extendLayaway"]>(async () => detail),
    cancelLayaway: vi.fn<LayawaysApi["cancelLayaway"]>(async () => detail),
    completeLayaway: vi.fn<LayawaysApi["completeLayaway"]>(async () => detail),
    listPriceLists: vi.fn<LayawaysApi["listPriceLists"]>(
      async () =>
        [{ id: ids.priceList, organizationId: ids.org, name: "General", code: "GEN", status: "active", isDefault: true }] as Awaited<
          ReturnType<LayawaysApi["listPriceLists"]>
        >,
    ),
    listWarehouses: vi.fn<LayawaysApi["listWarehouses"]>(async () => [
      { id: ids.warehouse, branchId: ids.branch, name: "Bodega", code: "B", status: "active", isDefault: true },
    ]),
    listRegisters: vi.fn<LayawaysApi["listRegisters"]>(async () => [register]),
    lookupCustomers: vi.fn<LayawaysApi["lookupCustomers"]>(async () => [customer()]),
    lookupPos: vi.fn<LayawaysApi["lookupPos"]>(async () => ({ data: [lookupItem] })),
  } satisfies LayawaysApi;
}

function show(api: LayawaysApi, can = all) {
  render(<LayawaysScreen apiClient={api} organizationId={ids.org} branchId={ids.branch} can={can} />);
}

async function openDetail() {
  await userEvent.click(await screen.findByRole("button", { name: "Detalle" }));
  await screen.findByRole("heading", { name: "Apartado #7" });
}

async function payInDialog(amount: string) {
  const dialog = screen.getByRole("dialog");
  const field = within(dialog).getByLabelText(/Monto/);
  await userEvent.clear(field);
  await userEvent.type(field, amount);
  await userEvent.click(within(dialog).getByRole("button", { name: "Abonar" }));
}

describe("LayawaysScreen", () => {
  it("lists the branch's layaways and shows the due day as chosen", async () => {
    const api = fakeApi();
    show(api);
    expect(await screen.findByText("#7")).toBeTruthy();
    expect(api.listLayaways).toHaveBeenCalledWith(ids.org, { branchId: ids.branch });
    expect(screen.getByText(new Date(2026, 2, 9).toLocaleDateString("es-MX"))).toBeTruthy();
    // Totals, payments and balances show to the cent.
    expect(screen.getByText("$400.00")).toBeTruthy();
    expect(screen.getByRole("cell", { name: "Activo" })).toBeTruthy();
  });

  it("creates after a lost reply with the same operation id, refusing first without a due date", async () => {
    const api = fakeApi();
    show(api);
    await userEvent.click(await screen.findByRole("button", { name: "Nuevo apartado" }));
    await userEvent.type(screen.getByPlaceholderText("Buscar cliente (nombre, teléfono o código)"), "ana");
    await userEvent.click(await screen.findByRole("button", { name: /Ana López/ }));
    await userEvent.type(screen.getByPlaceholderText("Buscar producto"), "sala");
    await userEvent.click(await screen.findByRole("button", { name: /Sala · Gris/ }));
    expect(screen.getByText("Total Estimado:").nextElementSibling?.textContent).toBe("$500.00");
    expect(api.lookupCustomers).toHaveBeenCalledWith(ids.org, "ana", 8);
    expect(api.lookupPos).toHaveBeenCalledWith(ids.org, {
      branchId: ids.branch,
      query: "sala",
      priceListId: ids.priceList,
      warehouseId: ids.warehouse,
      limit: 8,
    });

    await userEvent.click(screen.getByRole("button", { name: "Crear apartado" }));
    expect(await screen.findByText("La fecha límite es obligatoria.")).toBeTruthy();
    expect(api.createLayaway).not.toHaveBeenCalled();

    await userEvent.type(screen.getByLabelText(/Fecha límite/), "2026-03-09");
    api.createLayaway.mockRejectedValueOnce(new TypeError("Failed to fetch"));
    await userEvent.click(screen.getByRole("button", { name: "Crear apartado" }));
    expect(await screen.findByText("No pudimos guardar el apartado. Revisa los datos y vuelve a intentarlo.")).toBeTruthy();
    await userEvent.click(screen.getByRole("button", { name: "Crear apartado" }));
    expect(await screen.findByRole("heading", { name: "Apartado #7" })).toBeTruthy();

    const [first, retry] = api.createLayaway.mock.calls;
    expect(retry![1].operationId).toBe(first![1].operationId);
    expect(retry![1]).toMatchObject({
      warehouseId: ids.warehouse,
      registerId: ids.register,
      priceListId: ids.priceList,
      initialPayment: null,
      lines: [{ variantId: ids.variant, quantity: "1" }],
    });
  });

  it("a cash instalment names the register; a lost reply resends the same id, a refusal draws a new one", async () => {
    const api = fakeApi();
    show(api);
    await openDetail();
    await userEvent.click(screen.getByRole("button", { name: "Registrar abono" }));
    await payInDialog("500");
    expect(await within(screen.getByRole("dialog")).findByText("El abono no puede superar el saldo pendiente.")).toBeTruthy();
    expect(api.payLayaway).not.toHaveBeenCalled();

    api.payLayaway.mockRejectedValueOnce(new TypeError("Failed to fetch"));
    await payInDialog("100");
    await within(screen.getByRole("dialog")).findByText("No fue posible completar la operación.");
    api.payLayaway.mockRejectedValueOnce(new ApiClientError(409, "cash_session_closed", "La caja no tiene un turno abierto."));
    await payInDialog("100");
    await within(screen.getByRole("dialog")).findByText("La caja no tiene un turno abierto.");
    await payInDialog("100");
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());

    const [first, retry, afterRefusal] = api.payLayaway.mock.calls.map((call) => call[2]);
    expect(first).toMatchObject({ amount: "100", method: "cash", registerId: ids.register });
    expect(retry!.operationId).toBe(first!.operationId);
    expect(afterRefusal!.operationId).not.toBe(first!.operationId);
    expect(api.getLayaway).toHaveBeenCalledTimes(2);
  });

  it.each([
    ["paid", "Pagado", ["Regresar", "Finalizar venta"]],
    ["completed", "Finalizado", ["Regresar"]],
    ["cancelled", "Cancelado", ["Regresar"]],
  ])("a %s layaway reads %s and offers only %j", async (status, label, buttons) => {
    const payments = [
      { id: "p1", createdAt: new Date(2026, 2, 1).toISOString(), method: "bank_transfer", amount: "100.0000", reference: null },
    ];
    const api = fakeApi(layaway({ status, payments }));
    show(api);
    await openDetail();
    const actions = screen.getByRole("heading", { name: "Apartado #7" }).closest("header")!;
    expect(
      within(actions)
        .getAllByRole("button")
        .map((button) => button.textContent),
    ).toEqual(buttons);
    expect(screen.getByText(label, { selector: ".vk-badge" })).toBeTruthy();
    expect(screen.getByRole("cell", { name: "Transferencia" })).toBeTruthy();
  });
});
