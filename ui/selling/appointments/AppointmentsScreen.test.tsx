import "../../kit/testSupport";
import { render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import { ApiClientError } from "../../core/api/errors";
import type { AppointmentsApi } from "./appointmentsLoad";
import { appointment } from "./appointmentFixtures";
import { AppointmentsScreen } from "./AppointmentsScreen";

const ZONE = "America/Mexico_City";
const all = { manage: true, cancel: true, collect: true, manageProviders: true };
const words = { appointments: "Citas", provider: "Estilista", customer: "Cliente" };
const organization = { id: "org", displayName: "Estética Bella Luna", timezone: ZONE, currency: "MXN" };

function fakeApi(overrides: Partial<Record<keyof AppointmentsApi, unknown>> = {}) {
  const base = {
    listAppointments: vi.fn(async (_org: string, _filter: Record<string, unknown>) => ({ data: [appointment()] })),
    listProviders: vi.fn(async () => [
      { id: "carla", displayName: "Carla Méndez", color: "#C026D3", branchIds: ["b"], services: [{ serviceVariantId: "tinte" }] },
      { id: "diego", displayName: "Diego Ruiz", color: null, branchIds: ["b"], services: [{ serviceVariantId: "corte" }] },
      { id: "elsewhere", displayName: "Otra sucursal", color: null, branchIds: ["x"], services: [] },
    ]),
    listBookingServices: vi.fn(async () => []),
    listPriceLists: vi.fn(async () => [{ id: "l", organizationId: "org", name: "Público", code: "P", isDefault: true, status: "active" }]),
    getAppointment: vi.fn(async () => appointment()),
    changeAppointmentStatus: vi.fn(async (_org: string, _id: string, body: { status: string }) => appointment({ status: body.status })),
    lookupCustomers: vi.fn(async () => []),
    getAvailability: vi.fn(async () => ({ slots: [] })),
    createAppointment: vi.fn(),
    createProvider: vi.fn(),
    saveProviderWorkingHours: vi.fn(),
    saveBookingService: vi.fn(),
    listRegisters: vi.fn(async () => []),
    getCurrentCash: vi.fn(async () => null),
    collectAppointmentPayment: vi.fn(),
  };
  return { ...base, ...overrides } as typeof base;
}

const renderScreen = (api: ReturnType<typeof fakeApi>) =>
  render(
    <AppointmentsScreen apiClient={api as unknown as AppointmentsApi} organization={organization} branchId="b" can={all} words={words} />,
  );

describe("the agenda", () => {
  it("shows one column per provider of the branch, with its appointments and counts", async () => {
    renderScreen(fakeApi());
    const carla = await screen.findByRole("region", { name: "Carla Méndez" });
    expect(within(carla).getByText("1 cita")).toBeTruthy();
    expect(within(carla).getByText("Valeria Ortiz")).toBeTruthy();
    const diego = screen.getByRole("region", { name: "Diego Ruiz" });
    expect(within(diego).getByText("0 citas")).toBeTruthy();
    expect(within(diego).getByRole("button", { name: "Agregar cita" })).toBeTruthy();
    expect(screen.queryByRole("region", { name: "Otra sucursal" })).toBeNull();
  });

  it("asks for seven days from the chosen day's midnight and moves a week at a time", async () => {
    const api = fakeApi();
    renderScreen(api);
    await screen.findByRole("region", { name: "Carla Méndez" });
    await userEvent.click(screen.getByRole("button", { name: "Semana" }));
    await waitFor(() => expect(api.listAppointments).toHaveBeenCalledTimes(2));
    const week = api.listAppointments.mock.calls[1]?.[1] as unknown as { from: string; to: string };
    expect(Date.parse(week.to) - Date.parse(week.from)).toBe(7 * 24 * 3600 * 1000);
    await userEvent.click(screen.getByRole("button", { name: "Fecha siguiente" }));
    await waitFor(() => expect(api.listAppointments).toHaveBeenCalledTimes(3));
    const next = api.listAppointments.mock.calls[2]?.[1] as unknown as { from: string };
    expect(next.from).toBe(week.to);
  });

  it("says so when the agenda cannot load", async () => {
    renderScreen(fakeApi({ listProviders: vi.fn(async () => Promise.reject(new Error("offline"))) }));
    expect(await screen.findByText("No fue posible cargar la agenda.")).toBeTruthy();
  });
});

describe("a deposit", () => {
  it("keeps its operation id when the reply is lost and draws a new one after a success", async () => {
    const collect = vi
      .fn()
      .mockRejectedValueOnce(new TypeError("Failed to fetch"))
      .mockResolvedValueOnce(appointment({ depositTotal: "100.0000", balanceDue: "800.0000" }))
      .mockResolvedValueOnce(appointment({ depositTotal: "200.0000", balanceDue: "700.0000" }));
    const api = fakeApi({ collectAppointmentPayment: collect });
    renderScreen(api);
    await userEvent.click(await screen.findByText("Valeria Ortiz"));
    const deposit = async () => {
      await userEvent.click(await screen.findByRole("button", { name: "Anticipo" }));
      const dialog = await screen.findByRole("dialog", { name: "Registrar anticipo" });
      await userEvent.type(within(dialog).getByLabelText("Importe"), "100");
      return dialog;
    };
    const dialog = await deposit();
    await userEvent.click(within(dialog).getByRole("button", { name: "Registrar anticipo" }));
    await waitFor(() => expect(collect).toHaveBeenCalledTimes(1));
    // A lost connection speaks through the screen's own words, not the transport's.
    expect(await within(dialog).findByText("No fue posible registrar el anticipo.")).toBeTruthy();
    await userEvent.click(within(dialog).getByRole("button", { name: "Registrar anticipo" }));
    await waitFor(() => expect(collect).toHaveBeenCalledTimes(2));
    await waitFor(() => expect(screen.queryByRole("dialog", { name: "Registrar anticipo" })).toBeNull());
    await deposit().then((again) => userEvent.click(within(again).getByRole("button", { name: "Registrar anticipo" })));
    await waitFor(() => expect(collect).toHaveBeenCalledTimes(3));
    const ids = collect.mock.calls.map((call) => (call[2] as { operationId: string }).operationId);
    expect(ids[0]).toBe(ids[1]);
    expect(ids[2]).not.toBe(ids[1]);
    expect(collect.mock.calls[0]?.[2]).toMatchObject({ amount: "100", paymentMethod: "card", reference: null });
    expect(collect.mock.calls[0]?.[2]).not.toHaveProperty("cashSessionId");
  });

  it("offers only the status changes of the table and reports a refused one", async () => {
    const api = fakeApi({
      getAppointment: vi.fn(async () => appointment({ status: "pending" })),
      changeAppointmentStatus: vi.fn(async () => Promise.reject(new ApiClientError(409, "invalid_transition", "refused"))),
    });
    renderScreen(api);
    await userEvent.click(await screen.findByText("Valeria Ortiz"));
    const detail = await screen.findByRole("dialog", { name: "Detalle de cita" });
    expect(within(detail).queryByRole("button", { name: "Check-in" })).toBeNull();
    await userEvent.click(within(detail).getByRole("button", { name: "Cancelar" }));
    expect(api.changeAppointmentStatus).toHaveBeenCalledWith("org", "a1", { status: "cancelled", reason: "Cancelada desde Agenda" });
    expect(await within(detail).findByText("La transición de estado fue rechazada.")).toBeTruthy();
  });
});
