import "../../kit/testSupport";
import { render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import { ApiClientError } from "../../core/api/errors";
import { ids } from "../../test/recordFixtures";
import { customer } from "../sale/saleFixtures";
import { CustomersScreen, type CustomerCapabilities } from "./CustomersScreen";
import type { CustomersApi } from "./customersLoad";
import { customerWords } from "./customerWords";
import { customerDetail, register } from "./testFixtures";

const organization = { id: ids.org, displayName: "Farmacia Sol", currency: "MXN" };
const everything: CustomerCapabilities = {
  manage: true,
  manageCredit: true,
  fiscalData: false,
  manageLoyalty: false,
  viewCredit: true,
  viewLoyalty: false,
};

function fakeApi(detail = customerDetail()) {
  return {
    listCustomers: vi.fn<CustomersApi["listCustomers"]>(async () => ({
      data: [customer({ currentBalance: detail.currentBalance })],
      nextCursor: null,
    })),
    getCustomer: vi.fn<CustomersApi["getCustomer"]>(async () => detail),
    createCustomer: vi.fn<CustomersApi["createCustomer"]>(async () => detail),
    updateCustomer: vi.fn<CustomersApi["updateCustomer"]>(async () => detail),
    payCustomerCredit: vi.fn<CustomersApi["payCustomerCredit"]>(async () => customerDetail({ currentBalance: "200.0000" })),
    getCustomerStatement: vi.fn<CustomersApi["getCustomerStatement"]>(async () => ({ customer: detail, data: [], nextCursor: null })),
    getLoyaltySettings: vi.fn<CustomersApi["getLoyaltySettings"]>(),
    saveLoyaltySettings: vi.fn<CustomersApi["saveLoyaltySettings"]>(),
    listRegisters: vi.fn<CustomersApi["listRegisters"]>(async () => [register]),
  } satisfies CustomersApi;
}

function show(api: CustomersApi, can: CustomerCapabilities = everything, pagePrint = vi.fn()) {
  const words = customerWords({ customerSingular: "Paciente", customerPlural: "Pacientes" });
  render(
    <CustomersScreen apiClient={api} organization={organization} branchId={ids.branch} can={can} words={words} pagePrint={pagePrint} />,
  );
  return pagePrint;
}

async function openCustomer() {
  await userEvent.click(await screen.findByRole("button", { name: /Ana López/ }));
  await screen.findByText("$300.00 pendiente");
}

async function pay(amount: string) {
  const dialog = screen.getByRole("dialog");
  const field = within(dialog).getByLabelText(/Importe/);
  await userEvent.clear(field);
  await userEvent.type(field, amount);
  await userEvent.click(within(dialog).getByRole("button", { name: "Aplicar abono" }));
}

describe("CustomersScreen", () => {
  it("lists with the business's words, asks once per pause in typing, and shows the chosen customer", async () => {
    const api = fakeApi();
    show(api);
    expect(screen.getByRole("heading", { name: "Pacientes" })).toBeTruthy();
    await screen.findByRole("button", { name: /Ana López/ });
    expect(api.listCustomers).toHaveBeenCalledWith(ids.org, { limit: 50 });

    await userEvent.type(screen.getByPlaceholderText("Buscar por nombre, teléfono o código"), "ana");
    await waitFor(() => expect(api.listCustomers).toHaveBeenCalledTimes(2));
    expect(api.listCustomers).toHaveBeenLastCalledWith(ids.org, { limit: 50, search: "ana" });

    await openCustomer();
    expect(screen.getByText("Disponible $700.00 de $1,000.00")).toBeTruthy();
    expect(screen.getByText("Paciente frecuente")).toBeTruthy();
    expect(screen.getByRole("img", { name: "CLI-0001" })).toBeTruthy();
  });

  it("a new customer goes out with blank fields as null; the saved one is shown, the list asked again, the card printable", async () => {
    const api = fakeApi();
    const pagePrint = show(api);
    await screen.findByRole("button", { name: /Ana López/ });
    await userEvent.click(screen.getByRole("button", { name: "Nuevo Paciente" }));
    const dialog = screen.getByRole("dialog", { name: "Nuevo paciente" });
    await userEvent.type(within(dialog).getByLabelText(/Nombre/), "Ana López");
    await userEvent.click(within(dialog).getByRole("button", { name: "Guardar" }));
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    expect(api.createCustomer).toHaveBeenCalledWith(ids.org, {
      name: "Ana López",
      phone: null,
      email: null,
      birthday: null,
      notes: null,
      status: "active",
      creditEnabled: false,
      creditLimit: "0",
      creditTermDays: null,
    });
    expect(await screen.findByText("$300.00 pendiente")).toBeTruthy();
    await waitFor(() => expect(api.listCustomers).toHaveBeenCalledTimes(2));

    await userEvent.click(screen.getByRole("button", { name: "Imprimir tarjeta" }));
    expect(pagePrint).toHaveBeenCalledWith("customer-card");
  });

  it("a balance of zero hides Registrar abono; disabled credit says so", async () => {
    const api = fakeApi(customerDetail({ currentBalance: "0.0000", creditEnabled: false }));
    show(api);
    await userEvent.click(await screen.findByRole("button", { name: /Ana López/ }));
    expect(await screen.findByText("Crédito deshabilitado")).toBeTruthy();
    expect(screen.queryByRole("button", { name: "Registrar abono" })).toBeNull();
  });

  it("a payment whose reply was lost is resent with the same operation id; the next payment gets a new one", async () => {
    const api = fakeApi();
    show(api);
    await openCustomer();
    await userEvent.click(screen.getByRole("button", { name: "Registrar abono" }));
    api.payCustomerCredit.mockRejectedValueOnce(new TypeError("Failed to fetch"));
    await pay("100");
    expect(await within(screen.getByRole("dialog")).findByText("No fue posible registrar el abono.")).toBeTruthy();
    await pay("100");
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());

    const [first, retry] = api.payCustomerCredit.mock.calls;
    expect(retry![2].operationId).toBe(first![2].operationId);
    expect(retry![2]).toMatchObject({ branchId: ids.branch, registerId: ids.register, method: "cash", amount: "100" });
    expect(screen.getByText("$200.00 pendiente")).toBeTruthy();

    await userEvent.click(screen.getByRole("button", { name: "Registrar abono" }));
    await pay("100");
    await waitFor(() => expect(api.payCustomerCredit).toHaveBeenCalledTimes(3));
    expect(api.payCustomerCredit.mock.calls[2]![2].operationId).not.toBe(first![2].operationId);
  });

  it.each([
    ["a refusal (4xx)", "100", () => new ApiClientError(409, "cash_session_closed", "La caja elegida no tiene un turno abierto.")],
    ["a changed amount", "120", () => new TypeError("Failed to fetch")],
  ])("after %s the next attempt is a new operation", async (_name, secondAmount, failure) => {
    const api = fakeApi();
    show(api);
    await openCustomer();
    await userEvent.click(screen.getByRole("button", { name: "Registrar abono" }));
    api.payCustomerCredit.mockRejectedValueOnce(failure());
    await pay("100");
    await within(screen.getByRole("dialog")).findByRole("alert");
    await pay(secondAmount);
    await waitFor(() => expect(api.payCustomerCredit).toHaveBeenCalledTimes(2));
    const [first, second] = api.payCustomerCredit.mock.calls;
    expect(second![2].operationId).not.toBe(first![2].operationId);
  });

  it("Datos fiscales waits for a selected customer and, until invoicing fills the slot, says nothing is saved", async () => {
    const api = fakeApi();
    show(api, { ...everything, fiscalData: true });
    await screen.findByRole("button", { name: /Ana López/ });
    expect(screen.queryByRole("button", { name: "Datos fiscales" })).toBeNull();
    await openCustomer();
    await userEvent.click(screen.getByRole("button", { name: "Datos fiscales" }));
    const dialog = screen.getByRole("dialog", { name: "Datos fiscales" });
    expect(within(dialog).getByText("Aún no puedes facturar a este paciente desde aquí.")).toBeTruthy();
    expect(within(dialog).queryByRole("textbox")).toBeNull();
    await userEvent.click(within(dialog).getByRole("button", { name: "Entendido" }));
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    expect(api.createCustomer).not.toHaveBeenCalled();
    expect(api.updateCustomer).not.toHaveBeenCalled();
  });

  it("the statement refuses a reversed range without asking, and prints as customer-statement", async () => {
    const api = fakeApi();
    const pagePrint = show(api);
    await openCustomer();
    await userEvent.click(screen.getByRole("button", { name: "Estado de cuenta" }));
    const dialog = await screen.findByRole("dialog");
    expect(api.getCustomerStatement).toHaveBeenCalledWith(ids.org, customerDetail().id, { limit: 50 });
    expect(within(dialog).getByText("Saldo actual: $300.00")).toBeTruthy();

    await userEvent.type(within(dialog).getByLabelText("Desde"), "2026-03-11");
    await userEvent.type(within(dialog).getByLabelText("Hasta"), "2026-03-10");
    await userEvent.click(within(dialog).getByRole("button", { name: "Aplicar fechas" }));
    expect(await within(dialog).findByText("El rango de fechas no es válido.")).toBeTruthy();
    expect(api.getCustomerStatement).toHaveBeenCalledTimes(1);

    await userEvent.click(within(dialog).getByRole("button", { name: "Imprimir / Guardar PDF" }));
    expect(pagePrint).toHaveBeenCalledWith("customer-statement");
  });
});
