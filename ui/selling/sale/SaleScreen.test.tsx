import "../../kit/testSupport";
import { act, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { PosLookupQuery } from "../../core/api/counter";
import type { PosLookupItem, SaleInput } from "../../core/records/counter";
import type { HardwareDevice } from "../../core/records/devices";
import type { HardwareBridge } from "../../core/hardware/hardware";
import { parseCurrentCash } from "../../core/records/cash";
import type { PriceList, Register, Warehouse } from "../../core/records/masterData";
import type { ShellApiClient } from "../../core/modules/contract";
import { parseSale } from "../../core/records/sales";
import { deferred } from "../../test/deferred";
import { at, cashSession, ids, sale } from "../../test/recordFixtures";
import { customer, quote, row, variantB } from "./saleFixtures";
import type { SaleCapabilities } from "./capabilities";
import { rechargeRequests, type RechargeRequest } from "../../core/offline/recharge";
import { RECHARGE_TEXT } from "./recharge";
import { SaleScreen, type SaleScreenProps } from "./SaleScreen";

const otherWarehouse = "3c4d5e6f-7a8b-4c3d-ae4f-5a6b7c8d9e10";
const otherBranch = "1a2b3c4d-5e6f-4a1b-8c2d-3e4f5a6b7c8e";

const warehouses: Warehouse[] = [
  { id: ids.warehouse, branchId: ids.branch, name: "Bodega", code: "B1", status: "active", isDefault: true },
  { id: otherWarehouse, branchId: ids.branch, name: "Mostrador", code: "B2", status: "active", isDefault: false },
  {
    id: "3c4d5e6f-7a8b-4c3d-ae4f-5a6b7c8d9e11",
    branchId: otherBranch,
    name: "Bodega norte",
    code: "B3",
    status: "active",
    isDefault: false,
  },
];
const registers: Register[] = [
  { id: ids.register, organizationId: ids.org, branchId: ids.branch, name: "Caja 1", code: "C1", status: "active" },
];
const priceLists: PriceList[] = [
  { id: ids.priceList, organizationId: ids.org, name: "General", code: "GEN", isDefault: true, status: "active" },
];

const soda = row();
const bread = row({ variantId: variantB, productName: "Pan", variantName: "Bolillo", code: "200" });

interface FakeOptions {
  rows?: PosLookupItem[];
  devices?: HardwareDevice[];
  priceLists?: PriceList[];
  cashOpen?: boolean;
  /** Variants missing from the other warehouse. */
  missingElsewhere?: string[];
}

function fakeClient(options: FakeOptions = {}) {
  const lookupPos = vi.fn(async (_org: string, query: PosLookupQuery) => {
    if (query.favorites) return { data: [] };
    const rows = options.rows ?? [soda, bread];
    const missing = query.warehouseId === otherWarehouse ? (options.missingElsewhere ?? []) : [];
    return { data: rows.filter((entry) => !missing.includes(entry.variantId)) };
  });
  const previewPricing = vi.fn(async (_org: string, input: SaleInput) =>
    quote({ total: `${input.lines.length * 18}.0000`, subtotal: `${input.lines.length * 18}.0000` }),
  );
  const api = {
    listWarehouses: vi.fn(async () => warehouses),
    listRegisters: vi.fn(async () => registers),
    listPriceLists: vi.fn(async () => options.priceLists ?? priceLists),
    getCurrentCash: vi.fn(async () => (options.cashOpen === false ? null : parseCurrentCash(cashSession()))),
    listHardwareDevices: vi.fn(async () => options.devices ?? []),
    lookupPos,
    previewPricing,
    lookupCustomers: vi.fn(async () => [customer()]),
    createCustomer: vi.fn(),
  };
  return api;
}

const allCapabilities: SaleCapabilities = {
  createCustomers: true,
  sellOnCredit: false,
  discounts: true,
  redeemPoints: true,
  viewCustomers: true,
  viewSales: false,
  openCashSession: true,
  createProduct: false,
  issueFiscal: false,
  cancelFiscal: false,
  downloadFiscal: false,
};

function show(api: ReturnType<typeof fakeClient>, overrides: Partial<SaleScreenProps> = {}) {
  const props: SaleScreenProps = {
    apiClient: api as unknown as ShellApiClient,
    organization: {
      id: ids.org,
      workspaceSlug: "abarrotes-rosa",
      displayName: "Abarrotes Rosa",
      status: "active",
      timezone: "America/Mexico_City",
      currency: "MXN",
      countryCode: "MX",
    },
    branch: { id: ids.branch, organizationId: ids.org, name: "Centro", code: "CEN" },
    user: { id: ids.user, email: "luis@demo.veskar.mx", displayName: "Luis" },
    permissions: ["sales.create"],
    capabilities: allCapabilities,
    hardwareBridge: null,
    active: true,
    onNavigate: vi.fn(),
    reportWork: vi.fn(),
    ...overrides,
  };
  const view = render(<SaleScreen {...props} />);
  return { ...view, props, rerender: (next: Partial<SaleScreenProps>) => view.rerender(<SaleScreen {...props} {...next} />) };
}

async function addByClick(name: RegExp) {
  // The product's card, not the cart line that carries the same name.
  const buttons = await screen.findAllByRole("button", { name });
  const card = buttons.find((button) => !button.closest('[aria-label="Carrito"]'));
  if (!card) throw new Error(`no product card named ${String(name)}`);
  await userEvent.click(card);
}

const cart = () => within(screen.getByRole("region", { name: "Carrito" }));

describe("SaleScreen", () => {
  it("prepares the branch's warehouses, registers and price lists, then shows an empty cart", async () => {
    const api = fakeClient();
    show(api);
    expect(screen.getByText("Preparando catálogo, caja y almacén reales…")).toBeTruthy();
    expect(await screen.findByText("Venta vacía")).toBeTruthy();
    const warehouse = screen.getByRole("combobox", { name: "Almacén" });
    expect(
      within(warehouse)
        .getAllByRole("option")
        .map((option) => option.textContent),
    ).toEqual(["Bodega", "Mostrador"]);
    expect(within(screen.getByRole("combobox", { name: "Caja" })).getAllByRole("option")[0]?.textContent).toBe("Sin caja");
    expect(await screen.findByText("Caja abierta")).toBeTruthy();
    expect(api.getCurrentCash).toHaveBeenCalledWith(ids.org, ids.register);
    expect(screen.getByText("F2 / Ctrl+K buscar · F4 cobrar · escáner + Enter")).toBeTruthy();
  });

  it("starts each start-up read as soon as the list it needs answers, and a scan works before the favorites arrive", async () => {
    const api = fakeClient();
    const lists = { warehouses: deferred<Warehouse[]>(), registers: deferred<Register[]>(), priceLists: deferred<PriceList[]>() };
    const cash = deferred<ReturnType<typeof parseCurrentCash>>();
    const favorites = deferred<{ data: PosLookupItem[] }>();
    api.listWarehouses.mockReturnValue(lists.warehouses.promise);
    api.listRegisters.mockReturnValue(lists.registers.promise);
    api.listPriceLists.mockReturnValue(lists.priceLists.promise);
    api.getCurrentCash.mockReturnValue(cash.promise);
    api.lookupPos.mockImplementation(async (_org, query) => {
      if (query.favorites) return favorites.promise;
      return { data: query.query === soda.code ? [{ ...soda, exactCodeMatch: true }] : [] };
    });
    const favoriteLookups = () => api.lookupPos.mock.calls.filter(([, query]) => query.favorites === true);
    show(api);

    // The search lists need only the warehouse and the price list: asked while the registers are still on their way.
    await act(async () => {
      lists.warehouses.resolve(warehouses);
      lists.priceLists.resolve(priceLists);
    });
    expect(favoriteLookups()).toEqual([
      [ids.org, { branchId: ids.branch, query: "", priceListId: ids.priceList, warehouseId: ids.warehouse, favorites: true, limit: 24 }],
    ]);
    expect(api.getCurrentCash).not.toHaveBeenCalled();

    // The register's cash session and devices start on the registers' answer, before the favorites answer.
    await act(async () => lists.registers.resolve(registers));
    expect(api.getCurrentCash).toHaveBeenCalledWith(ids.org, ids.register);
    expect(api.listHardwareDevices).toHaveBeenCalledWith(ids.org, { branchId: ids.branch, registerId: ids.register });

    // Ready for a scan with the favorites and the cash session still pending.
    const search = await screen.findByRole("textbox", { name: "Buscar o escanear producto" });
    expect(document.activeElement).toBe(search);
    expect(screen.getByText("Consultando caja…")).toBeTruthy();
    await userEvent.type(search, `${soda.code}{Enter}`);
    expect(await cart().findByText("Refresco")).toBeTruthy();

    // Each list paints on its own reply.
    await act(async () => favorites.resolve({ data: [bread] }));
    expect(await screen.findByRole("heading", { name: "Favoritos" })).toBeTruthy();
    expect(screen.getByText("Consultando caja…")).toBeTruthy();
    await act(async () => cash.resolve(parseCurrentCash(cashSession())));
    expect(await screen.findByText("Caja abierta")).toBeTruthy();

    // Every start-up read was made once.
    expect(favoriteLookups()).toHaveLength(1);
    expect(api.getCurrentCash).toHaveBeenCalledTimes(1);
    expect(api.listHardwareDevices).toHaveBeenCalledTimes(1);
  });

  it("a cash session read at start-up is read again when the cashier left the screen before it was ready", async () => {
    const api = fakeClient();
    const warehousesReply = deferred<Warehouse[]>();
    api.listWarehouses.mockReturnValue(warehousesReply.promise);
    api.getCurrentCash.mockResolvedValueOnce(null).mockResolvedValue(parseCurrentCash(cashSession()));
    const { rerender } = show(api);
    await waitFor(() => expect(api.getCurrentCash).toHaveBeenCalledTimes(1));
    // The register may be opened from the cash module meanwhile: the early "closed" is not shown on return.
    rerender({ active: false });
    await act(async () => warehousesReply.resolve(warehouses));
    rerender({ active: true });
    expect(await screen.findByText("Caja abierta")).toBeTruthy();
    expect(api.getCurrentCash).toHaveBeenCalledTimes(2);
  });

  it("without an active price list the counter is not available", async () => {
    show(fakeClient({ priceLists: [{ ...priceLists[0]!, status: "inactive" }] }));
    expect(await screen.findByText("POS no disponible")).toBeTruthy();
    expect(screen.getByText("La sucursal necesita un almacén y lista de precios activos.")).toBeTruthy();
  });

  it("adding the same product twice gives one line of 2, priced by the service and chargeable", async () => {
    const api = fakeClient();
    const { props } = show(api);
    expect(await screen.findByText("Venta vacía")).toBeTruthy();
    await addByClick(/Refresco/);
    await addByClick(/Refresco/);
    expect(cart().getAllByRole("listitem", { name: /Refresco/ })).toHaveLength(1);
    expect(cart().getByRole("textbox", { name: "Cantidad" })).toHaveProperty("value", "2");
    expect(cart().getByText("1 producto")).toBeTruthy();
    expect(props.reportWork).toHaveBeenLastCalledWith({ pending: true, locked: false });

    expect(await screen.findByRole("button", { name: "Cobrar · $18.00" })).toBeTruthy();
    const sent = api.previewPricing.mock.calls.at(-1)?.[1];
    expect(sent?.lines).toEqual([{ variantId: soda.variantId, priceMode: "retail", presentationId: null, quantity: "2.0000" }]);
  });

  it("a line discount without its reason blocks pricing and charging", async () => {
    const api = fakeClient();
    show(api);
    await addByClick(/Refresco/);
    await screen.findByRole("button", { name: /Cobrar · / });
    const calls = api.previewPricing.mock.calls.length;

    // The line's names open its note and discount in place.
    await userEvent.click(cart().getByRole("button", { name: /^Refresco/, expanded: false }));
    await userEvent.type(cart().getByRole("textbox", { name: "Descuento de línea" }), "5");
    expect(await screen.findByText("Escribe un descuento válido y su motivo antes de cobrar.")).toBeTruthy();
    expect(screen.getByRole("button", { name: "Actualizar precio para cobrar" })).toHaveProperty("disabled", true);
    await new Promise((resolve) => setTimeout(resolve, 400));
    expect(api.previewPricing.mock.calls.length).toBe(calls);

    await userEvent.type(cart().getByRole("textbox", { name: "Motivo del descuento" }), "Producto dañado");
    await screen.findByRole("button", { name: /Cobrar · / });
    const sent = api.previewPricing.mock.calls.at(-1)?.[1];
    expect(sent?.lines[0]).toMatchObject({ discountAmount: "5", discountReason: "Producto dañado" });
  });

  it("with the register closed charging stays off and Abrir caja opens the cash module", async () => {
    const api = fakeClient({ cashOpen: false });
    const { props } = show(api);
    expect(await screen.findByText("Caja cerrada")).toBeTruthy();
    await addByClick(/Refresco/);
    await waitFor(() => expect(api.previewPricing).toHaveBeenCalled());
    expect(await screen.findByRole("button", { name: "Cobrar · $18.00" })).toHaveProperty("disabled", true);
    await userEvent.click(screen.getByRole("button", { name: "Abrir caja" }));
    expect(props.onNavigate).toHaveBeenCalledWith("cash");
  });

  it("shows Consultando caja… and no Abrir caja until the register's state is read", async () => {
    const api = fakeClient({ cashOpen: false });
    const reply = deferred<null>();
    api.getCurrentCash.mockImplementationOnce(() => reply.promise);
    show(api);
    await waitFor(() => expect(api.getCurrentCash).toHaveBeenCalled());
    expect(screen.getByText("Consultando caja…")).toBeTruthy();
    expect(screen.queryByText("Caja cerrada")).toBeNull();
    expect(screen.queryByRole("button", { name: "Abrir caja" })).toBeNull();
    await act(async () => reply.resolve(null));
    expect(await screen.findByText("Caja cerrada")).toBeTruthy();
    expect(screen.getByRole("button", { name: "Abrir caja" })).toBeTruthy();
  });

  it("a warehouse without a row for one product leaves every tracked line with unknown stock", async () => {
    const api = fakeClient({ missingElsewhere: [bread.variantId] });
    show(api);
    await addByClick(/Refresco/);
    await addByClick(/Pan/);
    await userEvent.selectOptions(screen.getByRole("combobox", { name: "Almacén" }), otherWarehouse);

    expect(await screen.findByText("Pan · Bolillo: No pudimos verificar las existencias. Vuelve a buscar el producto.")).toBeTruthy();
    expect(cart().getAllByText("No pudimos verificar las existencias. Vuelve a buscar el producto.")).toHaveLength(2);
    const reverification = api.lookupPos.mock.calls.filter(
      ([, query]) => query.warehouseId === otherWarehouse && query.favorites === undefined,
    );
    expect(reverification.map(([, query]) => [query.query, query.limit])).toEqual(
      expect.arrayContaining([
        ["7501000000001", 50],
        ["200", 50],
      ]),
    );
    expect(screen.getByRole("button", { name: "Actualizar precio para cobrar" })).toHaveProperty("disabled", true);
  });

  it("leaving the screen and coming back verifies the price again", async () => {
    const api = fakeClient();
    const { rerender } = show(api);
    await addByClick(/Refresco/);
    await screen.findByRole("button", { name: "Cobrar · $18.00" });
    const before = api.previewPricing.mock.calls.length;

    rerender({ active: false });
    expect(screen.getByRole("button", { name: "Actualizar precio para cobrar" })).toBeTruthy();
    rerender({ active: true });
    expect(screen.getByRole("button", { name: "Actualizar precio para cobrar" })).toBeTruthy();
    expect(await screen.findByRole("button", { name: "Cobrar · $18.00" })).toBeTruthy();
    expect(api.previewPricing.mock.calls.length).toBe(before + 1);
    expect(api.getCurrentCash).toHaveBeenCalledTimes(2);
  });

  it("a scanned code still being resolved locks navigation and charging", async () => {
    const api = fakeClient();
    let answer: () => void = () => undefined;
    const gate = new Promise<void>((resolve) => (answer = resolve));
    const { props } = show(api);
    await addByClick(/Refresco/);
    await screen.findByRole("button", { name: "Cobrar · $18.00" });
    // Every lookup of the scanned code waits until the test lets it answer.
    api.lookupPos.mockImplementation(async (_org, query) => {
      if (query.query !== soda.code) return { data: query.favorites ? [] : [soda] };
      await gate;
      return { data: [{ ...soda, exactCodeMatch: true }] };
    });
    await userEvent.type(screen.getByRole("textbox", { name: "Buscar o escanear producto" }), "7501000000001{Enter}");
    await waitFor(() => expect(props.reportWork).toHaveBeenLastCalledWith({ pending: true, locked: true }));
    expect(screen.getByRole("button", { name: "Cobrar · $18.00" })).toHaveProperty("disabled", true);

    await act(async () => answer());
    await waitFor(() => expect(props.reportWork).toHaveBeenLastCalledWith({ pending: true, locked: false }));
    expect(cart().getByRole("textbox", { name: "Cantidad" })).toHaveProperty("value", "2");
  });

  it("finds a customer, selects the only result with Enter and removes it", async () => {
    const api = fakeClient();
    show(api);
    expect(await screen.findByText("Público general")).toBeTruthy();
    await userEvent.type(screen.getByRole("textbox", { name: "Buscar cliente" }), "ana");
    await screen.findByRole("button", { name: /Ana López/ });
    expect(api.lookupCustomers).toHaveBeenLastCalledWith(ids.org, "ana", 8);
    await userEvent.keyboard("{Enter}");
    expect(screen.getByText("CLI-0001 · Crédito disponible $1,000.00 · 120 puntos")).toBeTruthy();
    await userEvent.type(screen.getByRole("textbox", { name: "Puntos a redimir" }), "500");
    expect(screen.getByRole("textbox", { name: "Puntos a redimir" })).toHaveProperty("value", "120");
    await userEvent.click(screen.getByRole("button", { name: "Quitar" }));
    expect(screen.getByText("Público general")).toBeTruthy();
  });

  it("empties the cart only after confirmation", async () => {
    const api = fakeClient();
    show(api);
    await addByClick(/Refresco/);
    const confirm = vi.spyOn(window, "confirm").mockReturnValueOnce(false).mockReturnValueOnce(true);
    await userEvent.click(screen.getByRole("button", { name: "Vaciar carrito" }));
    expect(cart().getByText("1 producto")).toBeTruthy();
    await userEvent.click(screen.getByRole("button", { name: "Vaciar carrito" }));
    expect(confirm).toHaveBeenLastCalledWith("¿Descartar esta venta y vaciar el carrito?");
    expect(cart().getByText("Venta vacía")).toBeTruthy();
    confirm.mockRestore();
    await act(async () => undefined);
  });

  it("a refused click says why in the status line and the line keeps its quantity", async () => {
    show(fakeClient({ rows: [row({ availableQuantity: "1.0000" })] }));
    await addByClick(/Refresco/);
    await addByClick(/Refresco/);
    expect(await screen.findByText("Refresco · Lata 355 ml: Solo hay 1 pieza disponible.")).toBeTruthy();
    expect(cart().getByRole("textbox", { name: "Cantidad" })).toHaveProperty("value", "1");
    expect(cart().getByRole("button", { name: "Aumentar" })).toHaveProperty("disabled", true);
  });

  it("reads the scale into the last line sold in fractions", async () => {
    const scale: HardwareDevice = {
      id: "9c0d1e2f-3a4b-4c9d-8e0f-1a2b3c4d5e70",
      branchId: ids.branch,
      registerId: null,
      capability: "scale",
      name: "Báscula",
      driver: "simulator",
      enabled: true,
      isDefault: true,
      configuration: {},
    };
    const readWeight = vi
      .fn<HardwareBridge["readWeight"]>()
      .mockResolvedValueOnce("1.2500")
      .mockRejectedValueOnce(new Error("La báscula devolvió un peso inválido."));
    const bridge = { readWeight } as unknown as HardwareBridge;
    const cheese = row({ productName: "Queso", allowFractionalQuantity: true, quantityPrecision: 3 });
    show(fakeClient({ rows: [cheese], devices: [scale] }), { hardwareBridge: bridge });

    await userEvent.click(await screen.findByRole("button", { name: "Leer báscula" }));
    expect(screen.getByText("Agrega primero un producto que permita cantidad fraccional.")).toBeTruthy();
    await addByClick(/Queso/);
    await userEvent.click(screen.getByRole("button", { name: "Leer báscula" }));
    await waitFor(() => expect(cart().getByRole("textbox", { name: "Cantidad" })).toHaveProperty("value", "1.25"));
    await userEvent.click(screen.getByRole("button", { name: "Leer báscula" }));
    expect(await screen.findByText("La báscula devolvió un peso inválido.")).toBeTruthy();
  });

  it("F2 focuses the search and F4 opens checkout once charging is allowed; leaving asks to confirm", async () => {
    show(fakeClient());
    await addByClick(/Refresco/);
    await screen.findByRole("button", { name: "Cobrar · $18.00" });
    await userEvent.click(screen.getByText("Carrito actual"));
    await userEvent.keyboard("{F2}");
    expect(document.activeElement).toBe(screen.getByRole("textbox", { name: "Buscar o escanear producto" }));

    const leaving = new Event("beforeunload", { cancelable: true });
    window.dispatchEvent(leaving);
    expect(leaving.defaultPrevented).toBe(true);

    await userEvent.keyboard("{F4}");
    expect(await screen.findByRole("dialog", { name: "Cobrar venta" })).toBeTruthy();
  });

  it("resuming a held sale takes its warehouse and register and shows its re-verified lines as En espera", async () => {
    const api = fakeClient();
    const summary = {
      id: ids.sale,
      folio: "A-1",
      status: "held",
      branchName: "Centro",
      registerName: null,
      cashierName: "Luis",
      customerName: null,
      total: "36.0000",
      createdAt: at,
      completedAt: null,
    };
    const saleLine = {
      id: "0d1e2f3a-4b5c-4d0e-9f1a-2b3c4d5e6f7b",
      variantId: soda.variantId,
      quantity: "2.0000",
      baseQuantity: "2.0000",
      unitPrice: "18.0000",
      grossAmount: "36.0000",
      wholesaleApplied: false,
      discountAmount: "0.0000",
      promotionDiscountAmount: "0.0000",
      netAmount: "36.0000",
      taxAmount: "0.0000",
      taxRate: "0.000000",
      taxTreatment: "exempt",
      taxIncluded: true,
      taxableBaseAmount: "36.0000",
      totalAmount: "36.0000",
      discountReason: null,
      note: null,
      productName: soda.productName,
      variantName: soda.variantName,
      unitName: "Pieza",
      code: soda.code,
      brandName: null,
      trackInventory: true,
      catalogKind: "stocked_product",
      presentationId: null,
      presentationName: null,
      conversionFactor: "1.0000",
      components: [],
      promotions: [],
    };
    const held = parseSale(sale({ warehouseId: otherWarehouse, registerId: null, registerName: null, lines: [saleLine] }));
    const client = {
      ...api,
      listSales: vi.fn(async () => ({ data: [summary], nextCursor: null })),
      getSale: vi.fn(async () => held),
    };
    show(client, { permissions: ["sales.create", "sales.view"], capabilities: { ...allCapabilities, viewSales: true } });

    await userEvent.click(await screen.findByRole("button", { name: "En espera / historial" }));
    const list = await screen.findByRole("list", { name: "Ventas en espera" });
    await userEvent.click(within(list).getByRole("button", { name: /En espera/ }));

    expect(await screen.findByRole("heading", { name: "En espera" })).toBeTruthy();
    expect(screen.getByRole("combobox", { name: "Almacén" })).toHaveProperty("value", otherWarehouse);
    expect(screen.getByRole("combobox", { name: "Caja" })).toHaveProperty("value", "");
    expect(cart().getByRole("textbox", { name: "Cantidad" })).toHaveProperty("value", "2");
    expect(cart().getByText("Existencia: 10")).toBeTruthy();
    expect(screen.getByRole("button", { name: "Actualizar espera" })).toBeTruthy();
    expect(client.lookupPos).toHaveBeenCalledWith(
      ids.org,
      expect.objectContaining({ warehouseId: otherWarehouse, limit: 50, query: soda.code }),
    );
  });

  describe("a kept sale charged again", () => {
    const keptLine = { variantId: soda.variantId, priceMode: "retail" as const, presentationId: null, quantity: "2.0000" };
    const described = [
      { variantId: soda.variantId, productName: "Refresco", variantName: "Lata 355 ml", code: soda.code, unitName: "Pieza" },
    ];
    afterEach(() => {
      const left = rechargeRequests.current();
      if (left) rechargeRequests.take(left.organizationId, left.branchId);
    });

    const request = (overrides: Partial<RechargeRequest> = {}): RechargeRequest => ({
      keptId: "kept-1",
      organizationId: ids.org,
      branchId: ids.branch,
      warehouseId: otherWarehouse,
      registerId: ids.register,
      priceListId: ids.priceList,
      lines: [keptLine],
      described,
      tendered: "50.0000",
      settle: vi.fn(async () => undefined),
      ...overrides,
    });

    it("becomes a new cart priced now, offers the cash received, and settles the kept sale with the new folio", async () => {
      const api = fakeClient();
      const completeSale = vi.fn(async () => parseSale(sale({ status: "completed", folio: "A-0042", completedAt: at })));
      const waiting = request();
      rechargeRequests.request(waiting);
      const client = { ...api, completeSale };
      show(client);

      expect(await screen.findByText(RECHARGE_TEXT.loaded)).toBeTruthy();
      expect(rechargeRequests.current()).toBeNull();
      expect(screen.getByRole("combobox", { name: "Almacén" })).toHaveProperty("value", otherWarehouse);
      expect(cart().getByRole("textbox", { name: "Cantidad" })).toHaveProperty("value", "2");
      expect(api.lookupPos).toHaveBeenCalledWith(ids.org, expect.objectContaining({ warehouseId: otherWarehouse, query: soda.code }));

      await userEvent.click(await screen.findByRole("button", { name: "Cobrar · $18.00" }));
      expect(await screen.findByRole("textbox", { name: "Efectivo recibido" })).toHaveProperty("value", "50.00");
      await userEvent.click(screen.getByRole("button", { name: "Completar venta" }));

      await waitFor(() => expect(waiting.settle).toHaveBeenCalledWith("A-0042"));
      const sent = (completeSale.mock.calls[0] as unknown[])[1] as { operationId: string; warehouseId: string };
      expect(sent.operationId).not.toBe("kept-1");
      expect(sent.warehouseId).toBe(otherWarehouse);
      expect(await screen.findByText(RECHARGE_TEXT.settled("A-0042"))).toBeTruthy();
    });

    it.each([
      ["another branch", { branchId: otherBranch }, true],
      ["a line without its description", { described: [] }, false],
    ])("with %s leaves the cart empty", async (_, overrides, stillWaiting) => {
      const api = fakeClient();
      const waiting = request(overrides);
      rechargeRequests.request(waiting);
      show(api);
      expect(await screen.findByText("Venta vacía")).toBeTruthy();
      if (!stillWaiting) expect(await screen.findByText(RECHARGE_TEXT.failed)).toBeTruthy();
      expect(rechargeRequests.current()).toBe(stillWaiting ? waiting : null);
    });
  });
});
