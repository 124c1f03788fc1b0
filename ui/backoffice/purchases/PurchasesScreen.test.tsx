import "../../kit/testSupport";
import { render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import { validateInput } from "../../core/records/common";
import { SupplierInput, type PurchaseDetail, type PurchaseSummary } from "../../core/records/purchases";
import type { Organization } from "../../core/records/session";
import { ids } from "../../test/recordFixtures";
import { product, summary, variant } from "../catalog/catalogFixtures";
import type { PurchasesApi } from "./purchasesLoad";
import { PurchasesScreen, type PurchaseCapabilities } from "./PurchasesScreen";

const ORG: Organization = {
  id: ids.org,
  workspaceSlug: "esperanza",
  displayName: "Abarrotes La Esperanza",
  status: "active",
  timezone: "America/Mexico_City",
  currency: "MXN",
  countryCode: "MX",
};
const ALL: PurchaseCapabilities = {
  managePurchases: true,
  manageSuppliers: true,
  pay: true,
  receive: true,
  viewCosts: true,
  viewPayables: true,
  openOnSuppliers: false,
};
const LINE_ID = "aaaaaaaa-0000-4000-8000-000000000001";

const row = (folio: string, status: PurchaseSummary["status"], amountDue: string): PurchaseSummary => ({
  id: `bbbbbbbb-0000-4000-8000-00000000${folio.padStart(4, "0")}`,
  folio,
  supplierName: "Lácteos del Bajío",
  warehouseName: "Bodega Centro",
  createdAt: "2027-01-01T10:00:00.000Z",
  status,
  amountDue,
});

const detail = (over: Partial<PurchaseDetail> = {}): PurchaseDetail => ({
  id: row("1001", "ordered", "228").id,
  folio: "1001",
  status: "ordered",
  supplierName: "Lácteos del Bajío",
  supplierCode: "PRV-0002",
  warehouseName: "Bodega Centro",
  orderedAt: "2027-01-01T10:00:00.000Z",
  createdAt: "2027-01-01T10:00:00.000Z",
  createdByName: "Rosa Martínez",
  note: null,
  total: "228.0000",
  amountPaid: "0.0000",
  amountDue: "228.0000",
  lines: [
    {
      id: LINE_ID,
      variantId: ids.variant,
      productName: "Yogurt bebible",
      variantName: "Default",
      supplierSku: null,
      code: "7501",
      presentationName: null,
      enteredQuantity: "24.0000",
      quantityOrdered: "24.0000",
      quantityReceived: "12.0000",
      conversionFactor: "1.0000",
      enteredUnitCost: "9.5000",
      unitCost: "9.5000",
      total: "228.0000",
    },
  ],
  receipts: [],
  payments: [],
  ...over,
});

function fakeApi(pages: PurchaseSummary[][], purchase: PurchaseDetail = detail()) {
  const lost = () => Promise.reject(new TypeError("Failed to fetch"));
  return {
    listSuppliers: vi.fn<PurchasesApi["listSuppliers"]>(async () => ({ data: [], nextCursor: null })),
    getSupplier: vi.fn<PurchasesApi["getSupplier"]>(),
    createSupplier: vi.fn<PurchasesApi["createSupplier"]>(),
    updateSupplier: vi.fn<PurchasesApi["updateSupplier"]>(),
    listPurchases: vi.fn<PurchasesApi["listPurchases"]>(async (_org, filter = {}) => {
      const index = filter.cursor ? Number(filter.cursor) : 0;
      return { data: pages[index] ?? [], nextCursor: index + 1 < pages.length ? String(index + 1) : null };
    }),
    getPurchase: vi.fn<PurchasesApi["getPurchase"]>(async () => purchase),
    createPurchase: vi.fn<PurchasesApi["createPurchase"]>(),
    receivePurchase: vi.fn<PurchasesApi["receivePurchase"]>().mockImplementationOnce(lost).mockResolvedValue(purchase),
    payPurchase: vi.fn<PurchasesApi["payPurchase"]>().mockImplementationOnce(lost).mockResolvedValue(purchase),
    getVariantCost: vi.fn<PurchasesApi["getVariantCost"]>(async (_org, variantId) => ({ variantId, lastCost: "9.5", averageCost: "9.5" })),
    listWarehouses: vi.fn<PurchasesApi["listWarehouses"]>(async () => [
      { id: ids.warehouse, branchId: ids.branch, name: "Bodega Centro", code: "BOD", status: "active", isDefault: true },
    ]),
    listRegisters: vi.fn<PurchasesApi["listRegisters"]>(async () => [
      { id: ids.register, organizationId: ids.org, branchId: ids.branch, name: "Caja 1", code: "C1", status: "active" },
    ]),
    listProducts: vi.fn<PurchasesApi["listProducts"]>(async () => ({ data: [summary({ name: "Yogurt bebible" })], nextCursor: null })),
    getProduct: vi.fn<PurchasesApi["getProduct"]>(async (_org, id) =>
      product({ id, name: "Yogurt bebible", variants: [variant({ id: ids.variant, trackLots: true })] }),
    ),
  };
}

const show = (api: ReturnType<typeof fakeApi>) =>
  render(<PurchasesScreen api={api as unknown as PurchasesApi} organization={ORG} branchId={ids.branch} can={ALL} />);

describe("the purchases screen", () => {
  it("pages through every purchase, so an older one with an amount due stays under payables", async () => {
    const recent = Array.from({ length: 100 }, (_, i) => row(String(2000 + i), "received", "0.0000"));
    const api = fakeApi([recent, [row("1001", "received", "50.0000"), row("1002", "ordered", "80.0000")]]);
    show(api);
    expect(await screen.findByText("OC-2000 · Lácteos del Bajío")).toBeTruthy();
    await userEvent.click(screen.getByRole("tab", { name: "Cuentas por pagar" }));
    const payables = await screen.findByRole("list", { name: "Cuentas por pagar" });
    expect(within(payables).getAllByRole("listitem")).toHaveLength(1);
    expect(within(payables).getByText("OC-1001 · Lácteos del Bajío")).toBeTruthy();
    expect(api.listPurchases.mock.calls.map((call) => call[1]?.cursor)).toEqual([undefined, "1"]);
  });

  it("sends no receipt until every lot line reads, and retries a lost one with the same operation id", async () => {
    const api = fakeApi([[row("1001", "partially_received", "228")]]);
    show(api);
    await userEvent.click(await screen.findByText("OC-1001 · Lácteos del Bajío"));
    await userEvent.click(await screen.findByRole("button", { name: "Recibir mercancía" }));
    expect(screen.getByText("Pedido 24 base · recibido base 12 · pendiente 12 base")).toBeTruthy();
    const lots = screen.getByLabelText(/^Lotes \(código:cantidad en unidad base:caducidad\)/);
    await userEvent.type(lots, "LOTE-A");
    await userEvent.click(screen.getByRole("button", { name: "Confirmar recepción" }));
    expect((await screen.findAllByText(/Lote 1 \(«LOTE-A»\): Cada lote requiere código:cantidad/)).length).toBeGreaterThan(0);
    expect(api.receivePurchase).not.toHaveBeenCalled();

    await userEvent.clear(lots);
    await userEvent.type(lots, "L1:12:2031-03-31");
    await userEvent.click(screen.getByRole("button", { name: "Confirmar recepción" }));
    expect((await screen.findAllByText("No fue posible recibir la mercancía.")).length).toBeGreaterThan(0);
    await userEvent.click(screen.getByRole("button", { name: "Confirmar recepción" }));
    await waitFor(() => expect(api.receivePurchase).toHaveBeenCalledTimes(2));
    const [first, second] = api.receivePurchase.mock.calls.map((call) => call[2]);
    expect(second).toEqual(first);
    expect(first).toMatchObject({
      lines: [{ purchaseLineId: LINE_ID, quantity: "12", lots: [{ lotCode: "L1", quantity: "12", expirationDate: "2031-03-31" }] }],
    });
    await waitFor(() => expect(screen.queryByRole("button", { name: "Confirmar recepción" })).toBeNull());
  });

  it("retries a lost payment with the same id and draws a new one for the next payment", async () => {
    const purchase = detail({ status: "received", amountDue: "228.0000" });
    const api = fakeApi([[row("1001", "received", "228")]], purchase);
    show(api);
    await userEvent.click(await screen.findByText("OC-1001 · Lácteos del Bajío"));
    const pay = async () => {
      await userEvent.click(await screen.findByRole("button", { name: "Registrar pago" }));
      await userEvent.type(screen.getByLabelText(/^Importe/), "100");
      await userEvent.click(screen.getByRole("button", { name: "Aplicar pago" }));
    };
    await pay();
    expect((await screen.findAllByText("No fue posible registrar el pago.")).length).toBeGreaterThan(0);
    await userEvent.click(screen.getByRole("button", { name: "Aplicar pago" }));
    await waitFor(() => expect(screen.queryByRole("button", { name: "Aplicar pago" })).toBeNull());
    await pay();
    await waitFor(() => expect(api.payPurchase).toHaveBeenCalledTimes(3));
    const bodies = api.payPurchase.mock.calls.map((call) => call[2]);
    expect(bodies[0]).toEqual(bodies[1]);
    expect(bodies[0]).toMatchObject({ method: "cash", registerId: ids.register, amount: "100", branchId: ids.branch });
    expect(bodies[2]?.operationId).not.toBe(bodies[0]?.operationId);
  });

  it("without the costs permission shows no cost and asks for none", async () => {
    const api = fakeApi([[row("1001", "ordered", "228")]]);
    render(
      <PurchasesScreen api={api as unknown as PurchasesApi} organization={ORG} branchId={ids.branch} can={{ ...ALL, viewCosts: false }} />,
    );
    await userEvent.click(await screen.findByText("OC-1001 · Lácteos del Bajío"));
    await screen.findByRole("region", { name: "Orden de compra OC-1001" });
    expect(screen.queryByText("Costos actuales")).toBeNull();
    expect(screen.queryByRole("columnheader", { name: "Costo" })).toBeNull();
    expect(screen.queryByText("Pendiente")).toBeNull();
    expect(api.getVariantCost).not.toHaveBeenCalled();
  });

  it("searches suppliers only on their tab, once the typing settles", async () => {
    const api = fakeApi([[]]);
    show(api);
    await userEvent.click(await screen.findByRole("tab", { name: "Proveedores" }));
    await userEvent.type(screen.getByLabelText("Buscar proveedor"), " lác ");
    await waitFor(() => expect(api.listSuppliers).toHaveBeenLastCalledWith(ids.org, { limit: 100, search: "lác" }));
    expect(api.listSuppliers.mock.calls.filter((call) => call[1]?.search !== undefined)).toHaveLength(1);
    expect(await screen.findByText("No encontramos proveedores")).toBeTruthy();
  });

  it("lists each supplier with its status in Spanish", async () => {
    const api = fakeApi([[]]);
    const supplier = { supplierCode: "PRV-0001", phone: null, email: null, taxId: null, currentBalance: "0.0000" };
    api.listSuppliers.mockResolvedValue({
      data: [
        { ...supplier, id: ids.user, name: "Papelera Norte", status: "active" },
        { ...supplier, id: ids.variant, name: "Textiles Sur", status: "inactive" },
      ],
      nextCursor: null,
    });
    show(api);
    await userEvent.click(await screen.findByRole("tab", { name: "Proveedores" }));
    const list = within(await screen.findByRole("list", { name: "Proveedores" }));
    expect(list.getByText("Activo")).toBeTruthy();
    expect(list.getByText("Inactivo")).toBeTruthy();
  });

  it("refuses a supplier without a name before sending and saves one with empty texts as null", async () => {
    const api = fakeApi([[]]);
    const saved = {
      id: ids.user,
      supplierCode: "PRV-0004",
      name: "Papelera Norte",
      businessName: null,
      contactName: null,
      phone: "8112345678",
      email: null,
      taxId: null,
      notes: null,
      status: "active" as const,
      creditEnabled: false,
      creditLimit: "0.0000",
      paymentTermDays: null,
      currentBalance: "0.0000",
      availableCredit: "0.0000",
      purchases: [],
      variants: [],
      movements: [],
    };
    // As the real client does, a body that breaks a rule is refused before it is sent.
    api.createSupplier.mockImplementation(async (_org, input) => (validateInput(SupplierInput, input), saved));
    show(api);
    await userEvent.click(await screen.findByRole("tab", { name: "Proveedores" }));
    await userEvent.click(screen.getAllByRole("button", { name: "Nuevo proveedor" })[0]!);
    await userEvent.click(screen.getByRole("button", { name: "Guardar proveedor" }));
    expect((await screen.findAllByText("Escribe el nombre del proveedor.")).length).toBeGreaterThan(0);
    await userEvent.type(screen.getByLabelText(/^Nombre/), "Papelera Norte");
    await userEvent.type(screen.getByLabelText("Teléfono"), "8112345678");
    await userEvent.click(screen.getByRole("button", { name: "Guardar proveedor" }));
    expect(await screen.findByRole("heading", { name: "Papelera Norte" })).toBeTruthy();
    expect(api.createSupplier.mock.calls.at(-1)![1]).toEqual({
      name: "Papelera Norte",
      businessName: null,
      contactName: null,
      phone: "8112345678",
      email: null,
      taxId: null,
      notes: null,
      status: "active",
      creditEnabled: false,
      creditLimit: "0",
      paymentTermDays: null,
    });
  });
});
