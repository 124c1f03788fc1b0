import { describe, expect, it, vi } from "vitest";
import { HardwareDeviceInput, type Capability, type Driver, type HardwareDevice } from "../../core/records/devices";
import {
  NO_DRAWER_PERMISSION,
  newDeviceInput,
  runDeviceTest,
  scopeLabel,
  TEST_LABEL,
  TEST_NOT_AUTHORIZED,
  TEST_TICKET_HTML,
  toggledDeviceInput,
  type DeviceToggle,
} from "./deviceRules";
import type { HardwareBridge } from "../../core/hardware/hardware";
import { ids } from "../../test/recordFixtures";

const register2 = "9f8e7d6c-5b4a-4c3d-9e2f-1a0b9c8d7e6f";

function device(capability: Capability, driver: Driver, overrides: Partial<HardwareDevice> = {}): HardwareDevice {
  return {
    id: "dev-1",
    branchId: ids.branch,
    registerId: null,
    capability,
    name: "Ticket mostrador",
    driver,
    enabled: true,
    isDefault: true,
    configuration: { paperWidthMm: 80 },
    ...overrides,
  };
}

describe("scopeLabel", () => {
  it.each([
    [ids.branch, ids.register, "Caja específica"],
    [ids.branch, null, "Toda la sucursal"],
    [null, null, "Toda la organización"],
  ])("branch %s, register %s → %s", (branchId, registerId, expected) => {
    expect(scopeLabel({ branchId, registerId })).toBe(expected);
  });
});

describe("newDeviceInput", () => {
  const printer = device("receipt_printer", "simulator");
  it.each([
    ["the first of its capability becomes default", "receipt_printer", "browser_print", "", [], true, null, { paperWidthMm: 80 }],
    ["a second enabled one does not", "receipt_printer", "native_escpos", "", [printer], false, null, { paperWidthMm: 80 }],
    [
      "a disabled one does not count",
      "receipt_printer",
      "simulator",
      "",
      [{ ...printer, enabled: false }],
      true,
      null,
      { connectionMode: "simulator" },
    ],
    ["another capability does not count", "scale", "native_scale", register2, [printer], true, register2, {}],
  ] as const)("%s", (_case, capability, driver, registerId, devices, isDefault, register, configuration) => {
    const input = newDeviceInput({ capability, driver, registerId, name: "  Báscula 1  " }, ids.branch, devices);
    expect(input).toEqual({
      branchId: ids.branch,
      registerId: register,
      capability,
      name: "Báscula 1",
      driver,
      enabled: true,
      isDefault,
      configuration,
    });
    expect(HardwareDeviceInput.safeParse(input).success).toBe(true);
  });
});

describe("toggledDeviceInput", () => {
  const drawer = device("cash_drawer", "native_drawer", {
    registerId: ids.register,
    configuration: { deviceId: "COM3" },
    autoOpenOnCash: false,
    autoOpenOnNonCash: true,
  });
  const kept = {
    branchId: ids.branch,
    registerId: ids.register,
    capability: "cash_drawer",
    name: "Ticket mostrador",
    driver: "native_drawer",
    configuration: { deviceId: "COM3" },
    autoOpenOnNonCash: true,
  };
  it.each<[string, HardwareDevice, DeviceToggle, object]>([
    [
      "disabling clears the default mark",
      drawer,
      { kind: "enabled", value: false },
      { enabled: false, isDefault: false, autoOpenOnCash: false },
    ],
    [
      "enabling keeps the rest",
      { ...drawer, enabled: false, isDefault: false },
      { kind: "enabled", value: true },
      { enabled: true, isDefault: false, autoOpenOnCash: false },
    ],
    ["default marks it", { ...drawer, isDefault: false }, { kind: "default" }, { enabled: true, isDefault: true, autoOpenOnCash: false }],
    [
      "cash opening sets only that flag",
      drawer,
      { kind: "autoOpenOnCash", value: true },
      { enabled: true, isDefault: true, autoOpenOnCash: true },
    ],
  ])("%s", (_case, current, toggle, changed) => {
    expect(toggledDeviceInput(current, toggle)).toEqual({ ...kept, ...changed });
  });

  it("sends no drawer flags for other devices", () => {
    const input = toggledDeviceInput(device("scale", "simulator"), { kind: "enabled", value: false });
    expect(input).not.toHaveProperty("autoOpenOnCash");
    expect(HardwareDeviceInput.safeParse(input).success).toBe(true);
  });
});

function fakeBridge(diagnosis = { ok: true, message: "Simulador listo." }) {
  return {
    runtime: "desktop",
    diagnose: vi.fn(async () => diagnosis),
    printReceipt: vi.fn(async () => ({ ok: true, message: "Ticket simulado." })),
    printLabels: vi.fn(async () => ({ ok: true, message: "Etiqueta simulada." })),
    openDrawer: vi.fn(async () => ({ ok: true, message: "Apertura simulada." })),
    readWeight: vi.fn(async () => "0.3500"),
  } satisfies HardwareBridge;
}

describe("runDeviceTest", () => {
  const authorized = async () => ({ authorized: true });

  it.each([
    [device("receipt_printer", "simulator"), [], "Ticket simulado."],
    [device("label_printer", "native_tspl"), [], "Etiqueta simulada."],
    [device("cash_drawer", "simulator"), ["cash_drawer.open"], "Apertura simulada."],
    [device("scale", "simulator"), [], "Peso: 0.3500 kg"],
    [device("barcode_scanner", "keyboard_wedge"), [], "Simulador listo."],
  ] as const)("tests a %s device and answers its last message", async (current, permissions, message) => {
    const bridge = fakeBridge();
    const authorize = vi.fn(authorized);
    expect(await runDeviceTest(current, { authorize, bridge, permissions })).toEqual({ ok: true, message });
    expect(authorize).toHaveBeenCalledWith("dev-1");
    expect(bridge.diagnose).toHaveBeenCalledWith(expect.objectContaining({ id: "dev-1", capability: current.capability }));
  });

  it("prints the test ticket and the test label", async () => {
    const bridge = fakeBridge();
    await runDeviceTest(device("receipt_printer", "simulator"), { authorize: authorized, bridge, permissions: [] });
    await runDeviceTest(device("label_printer", "simulator"), { authorize: authorized, bridge, permissions: [] });
    expect(bridge.printReceipt).toHaveBeenCalledWith(expect.anything(), { html: TEST_TICKET_HTML, widthMm: 80 });
    expect(bridge.printLabels).toHaveBeenCalledWith(expect.anything(), [TEST_LABEL], 1);
    expect(TEST_TICKET_HTML).toContain("Prueba de impresión 80 mm");
  });

  it.each([{ authorized: false }, {}, null, "yes"])("refuses when the service answers %j", async (reply) => {
    const bridge = fakeBridge();
    await expect(runDeviceTest(device("scale", "simulator"), { authorize: async () => reply, bridge, permissions: [] })).rejects.toThrow(
      TEST_NOT_AUTHORIZED,
    );
    expect(bridge.diagnose).not.toHaveBeenCalled();
  });

  it("does not open a drawer without cash_drawer.open", async () => {
    const bridge = fakeBridge();
    await expect(
      runDeviceTest(device("cash_drawer", "simulator"), { authorize: authorized, bridge, permissions: ["hardware.test"] }),
    ).rejects.toThrow(NO_DRAWER_PERMISSION);
    expect(bridge.openDrawer).not.toHaveBeenCalled();
  });

  it("stops at a failed diagnosis and answers it", async () => {
    const bridge = fakeBridge({ ok: false, message: "Sin conexión." });
    expect(await runDeviceTest(device("receipt_printer", "native_escpos"), { authorize: authorized, bridge, permissions: [] })).toEqual({
      ok: false,
      message: "Sin conexión.",
    });
    expect(bridge.printReceipt).not.toHaveBeenCalled();
  });
});
