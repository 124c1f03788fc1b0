import { render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import type { HardwareDevice } from "../../core/records/devices";
import type { Register } from "../../core/records/masterData";
import { ids } from "../../test/recordFixtures";
import { DeviceRegistry, type DeviceRegistryApi } from "./DeviceRegistry";
import type { HardwareBridge } from "../../core/hardware/hardware";

const printer: HardwareDevice = {
  id: "3c4d5e6f-7a8b-4c3d-8e4f-5a6b7c8d9e0f",
  branchId: ids.branch,
  registerId: null,
  capability: "receipt_printer",
  name: "Ticket mostrador",
  driver: "simulator",
  enabled: true,
  isDefault: true,
  configuration: { connectionMode: "simulator" },
};

const registers: Register[] = [
  { id: ids.register, organizationId: ids.org, branchId: ids.branch, name: "Caja 1", code: "C1", status: "active" },
  {
    id: "4d5e6f7a-8b9c-4d4e-9f5a-6b7c8d9e0f1a",
    organizationId: ids.org,
    branchId: ids.branch,
    name: "Caja vieja",
    code: "C0",
    status: "inactive",
  },
];

function fakeApi(devices: HardwareDevice[] = [printer]) {
  return {
    listHardwareDevices: vi.fn(async () => devices),
    listRegisters: vi.fn(async () => registers),
    createHardwareDevice: vi.fn(async () => ({})),
    updateHardwareDevice: vi.fn(async () => ({})),
    authorizeHardwareTest: vi.fn(async () => ({ authorized: true })),
  } satisfies DeviceRegistryApi;
}

const bridge: HardwareBridge = {
  runtime: "desktop",
  diagnose: async () => ({ ok: true, message: "Simulador listo." }),
  printReceipt: async () => ({ ok: true, message: "Ticket simulado." }),
  printLabels: async () => ({ ok: true, message: "Etiqueta simulada." }),
  openDrawer: async () => ({ ok: true, message: "Apertura simulada." }),
  readWeight: async () => "0.3500",
};

function show(api: DeviceRegistryApi, permissions: string[]) {
  render(
    <DeviceRegistry apiClient={api} organizationId={ids.org} branchId={ids.branch} permissions={permissions} hardwareBridge={bridge} />,
  );
}

describe("DeviceRegistry", () => {
  it("lists the branch's devices by capability with empty groups", async () => {
    const api = fakeApi();
    show(api, ["hardware.view"]);
    expect(await screen.findByText("Ticket mostrador")).toBeTruthy();
    expect(api.listHardwareDevices).toHaveBeenCalledWith(ids.org, { branchId: ids.branch });
    expect(screen.getByText("Toda la sucursal")).toBeTruthy();
    expect(screen.getByText("Sin báscula")).toBeTruthy();
    expect(screen.getByText("Aplicación instalada")).toBeTruthy();
    expect(screen.getByRole("checkbox", { name: "Habilitado" })).toHaveProperty("disabled", true);
    expect(screen.queryByText("Añadir nuevo equipo (Avanzado)")).toBeNull();
    expect(screen.queryByRole("button", { name: "Probar equipo" })).toBeNull();
  });

  it("disabling sends the full input without the default mark", async () => {
    const api = fakeApi();
    show(api, ["hardware.manage"]);
    await userEvent.click(await screen.findByRole("checkbox", { name: "Habilitado" }));
    expect(api.updateHardwareDevice).toHaveBeenCalledWith(ids.org, printer.id, {
      branchId: ids.branch,
      registerId: null,
      capability: "receipt_printer",
      name: "Ticket mostrador",
      driver: "simulator",
      enabled: false,
      isDefault: false,
      configuration: { connectionMode: "simulator" },
    });
    expect(api.listHardwareDevices).toHaveBeenCalledTimes(2);
  });

  it("adds a device on an active register of the branch", async () => {
    const api = fakeApi();
    show(api, ["hardware.manage"]);
    const form = within((await screen.findByText("Añadir nuevo equipo (Avanzado)")).closest("section") ?? document.body);
    const save = form.getByRole("button", { name: "Guardar configuración" });
    expect(save).toHaveProperty("disabled", true);
    await userEvent.selectOptions(form.getByLabelText("Dispositivo"), "cash_drawer");
    expect(form.getByLabelText("Conexión")).toHaveProperty("value", "native_drawer");
    expect(form.queryByRole("option", { name: "Caja vieja" })).toBeNull();
    await userEvent.selectOptions(form.getByLabelText("Ubicación"), ids.register);
    await userEvent.type(form.getByLabelText("Nombre"), " Cajón 1 ");
    await userEvent.click(save);
    expect(api.createHardwareDevice).toHaveBeenCalledWith(ids.org, {
      branchId: ids.branch,
      registerId: ids.register,
      capability: "cash_drawer",
      name: "Cajón 1",
      driver: "native_drawer",
      enabled: true,
      isDefault: true,
      configuration: {},
    });
    expect(form.getByLabelText("Nombre")).toHaveProperty("value", "");
  });

  it("shows a test's message, and a failure above the groups", async () => {
    const api = fakeApi();
    show(api, ["hardware.view", "hardware.test"]);
    await userEvent.click(await screen.findByRole("button", { name: "Probar equipo" }));
    expect(await screen.findByText("Ticket simulado.")).toBeTruthy();
    api.authorizeHardwareTest.mockResolvedValueOnce({ authorized: false });
    await userEvent.click(screen.getByRole("button", { name: "Probar equipo" }));
    expect(await screen.findByText("La prueba no fue autorizada o el dispositivo está deshabilitado.")).toBeTruthy();
    expect(screen.getByText("Hardware no disponible")).toBeTruthy();
  });

  it("keeps the groups when loading fails", async () => {
    const api = { ...fakeApi(), listHardwareDevices: vi.fn(async (): Promise<HardwareDevice[]> => Promise.reject(new Error("Sin red."))) };
    show(api, ["hardware.view"]);
    expect(await screen.findByText("Sin red.")).toBeTruthy();
    expect(screen.getByText("Sin escáner")).toBeTruthy();
  });
});
