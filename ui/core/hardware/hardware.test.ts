import { describe, expect, it, vi } from "vitest";
import type { Capability, Driver, HardwareDevice } from "../records/devices";
import {
  browserPagePrint,
  chooseDevice,
  counterDevices,
  createHardwareBridge,
  deviceReference,
  drawerOpening,
  FORBIDDEN_COMBINATION,
  normaliseWeight,
  PRINT_DIALOG_OPENED,
  type DeviceReference,
  type HardwareCommands,
} from "./hardware";

function device(id: string, capability: Capability, overrides: Partial<HardwareDevice> = {}): HardwareDevice {
  return {
    id,
    branchId: "branch-1",
    registerId: null,
    capability,
    name: id,
    driver: "simulator",
    enabled: true,
    isDefault: false,
    configuration: { deviceId: "config-id" },
    ...overrides,
  };
}

describe("chooseDevice", () => {
  const first = device("first", "receipt_printer");
  const second = device("second", "receipt_printer", { isDefault: true });
  const secondOff = device("second", "receipt_printer", { isDefault: true, enabled: false });
  const drawer = device("drawer", "cash_drawer", { isDefault: true });
  const firstOff = device("first", "receipt_printer", { enabled: false });

  it.each([
    ["the enabled default over an earlier one", [first, second], "second"],
    ["the first enabled one when the default is disabled", [first, secondOff], "first"],
    ["the first enabled one when none is default", [firstOff, device("third", "receipt_printer")], "third"],
    ["none when only other capabilities are listed", [drawer], null],
    ["none when every one is disabled", [firstOff, secondOff], null],
    ["none from an empty list", [], null],
  ] as const)("takes %s", (_case, devices, expected) => {
    expect(chooseDevice(devices, "receipt_printer")?.id ?? null).toBe(expected);
  });
});

describe("drawerOpening", () => {
  const drawer = (flags: Partial<DeviceReference>): DeviceReference => ({
    id: "d",
    capability: "cash_drawer",
    driver: "simulator",
    enabled: true,
    ...flags,
  });

  it.each([
    ["cash only, cash sale", drawer({ autoOpenOnCash: true }), ["cash"], "cash_payment"],
    ["cash only, mixed sale", drawer({ autoOpenOnCash: true }), ["card", "cash"], "cash_payment"],
    ["cash only, card sale", drawer({ autoOpenOnCash: true }), ["card"], null],
    ["non-cash only, card sale", drawer({ autoOpenOnNonCash: true }), ["card", "transfer"], "non_cash_policy"],
    ["non-cash only, cash sale", drawer({ autoOpenOnNonCash: true }), ["cash"], null],
    ["no flags, cash sale", drawer({}), ["cash"], null],
    ["disabled drawer", drawer({ enabled: false, autoOpenOnCash: true }), ["cash"], null],
    ["not a drawer", { ...drawer({ autoOpenOnCash: true }), capability: "receipt_printer" as const }, ["cash"], null],
    ["no drawer", null, ["cash"], null],
  ] as const)("%s", (_case, reference, methods, expected) => {
    expect(drawerOpening(reference, methods)).toBe(expected);
  });
});

describe("normaliseWeight", () => {
  it.each([
    ["12.5", "12.5000"],
    ["007.5", "7.5000"],
    [" 0.350 ", "0.3500"],
    ["3", "3.0000"],
    ["1234567890.1234", "1234567890.1234"],
  ])("writes %j as %s", (text, expected) => {
    expect(normaliseWeight(text)).toBe(expected);
  });

  it.each(["0.000", "0", "000", "", "-1", "1.23456", "12345678901", "1,5", "abc", "1."])("refuses %j", (text) => {
    expect(() => normaliseWeight(text)).toThrow("La báscula devolvió un peso inválido.");
  });
});

describe("deviceReference", () => {
  it("carries the drawer policy only for drawers", () => {
    expect(deviceReference(device("d", "cash_drawer", { driver: "native_drawer", autoOpenOnCash: true }))).toEqual({
      id: "d",
      capability: "cash_drawer",
      driver: "native_drawer",
      enabled: true,
      autoOpenOnCash: true,
      autoOpenOnNonCash: false,
    });
    expect(deviceReference(device("p", "receipt_printer"))).toEqual({
      id: "p",
      capability: "receipt_printer",
      driver: "simulator",
      enabled: true,
    });
  });
});

function fakeCommands() {
  const result = { ok: true, message: "Simulado." };
  return {
    hardwareDiagnose: vi.fn(async () => result),
    hardwarePrintReceipt: vi.fn(async () => result),
    hardwarePrintLabels: vi.fn(async () => result),
    hardwareOpenDrawer: vi.fn(async () => result),
    hardwareReadWeight: vi.fn(async () => "007.5"),
  } satisfies HardwareCommands;
}

const ref = (capability: Capability, driver: Driver): DeviceReference => ({ id: "device-record-7", capability, driver, enabled: true });
const label = { title: "VESKAR TEST", code: "VSK-000001", price: null, widthMm: 50, heightMm: 30 };

describe("HardwareBridge", () => {
  it("sends the record's id as deviceId with each command's arguments", async () => {
    const commands = fakeCommands();
    const bridge = createHardwareBridge(commands, vi.fn());
    await bridge.diagnose(ref("scale", "native_scale"));
    await bridge.printReceipt(ref("receipt_printer", "native_escpos"), { html: "<p>x</p>", widthMm: 58 });
    await bridge.printReceipt(ref("receipt_printer", "simulator"), { html: "<p>x</p>", widthMm: 80, copies: 3 });
    await bridge.openDrawer(ref("cash_drawer", "native_drawer"), "cash_payment");
    expect(await bridge.readWeight(ref("scale", "simulator"))).toBe("7.5000");
    expect(commands.hardwareDiagnose).toHaveBeenCalledWith("device-record-7", "scale", "native_scale");
    expect(commands.hardwarePrintReceipt.mock.calls).toEqual([
      ["device-record-7", "native_escpos", 58, 1],
      ["device-record-7", "simulator", 80, 3],
    ]);
    expect(commands.hardwareOpenDrawer).toHaveBeenCalledWith("device-record-7", "native_drawer", "cash_payment");
    expect(commands.hardwareReadWeight).toHaveBeenCalledWith("device-record-7", "simulator");
  });

  it.each([
    ["native_zpl", "zpl"],
    ["native_tspl", "tspl"],
    ["native_escpos", "escpos"],
    ["simulator", "escpos"],
  ] as const)("asks a %s label printer in %s", async (driver, language) => {
    const commands = fakeCommands();
    await createHardwareBridge(commands, vi.fn()).printLabels(ref("label_printer", driver), [label], 2);
    expect(commands.hardwarePrintLabels).toHaveBeenCalledWith("device-record-7", driver, language, 2);
  });

  it.each([
    [
      "receipt",
      (bridge: ReturnType<typeof createHardwareBridge>) =>
        bridge.printReceipt(ref("receipt_printer", "browser_print"), { html: "", widthMm: 80 }),
    ],
    ["labels", (bridge: ReturnType<typeof createHardwareBridge>) => bridge.printLabels(ref("label_printer", "browser_print"), [label], 1)],
  ])("prints %s through the page's dialog for browser_print", async (_case, call) => {
    const commands = fakeCommands();
    const pagePrint = vi.fn();
    expect(await call(createHardwareBridge(commands, pagePrint))).toEqual({ ok: true, message: PRINT_DIALOG_OPENED });
    expect(pagePrint).toHaveBeenCalledTimes(1);
    expect(commands.hardwarePrintReceipt).not.toHaveBeenCalled();
    expect(commands.hardwarePrintLabels).not.toHaveBeenCalled();
  });

  it.each([
    ["diagnose", (bridge: ReturnType<typeof createHardwareBridge>) => bridge.diagnose(ref("scale", "keyboard_wedge"))],
    [
      "printReceipt",
      (bridge: ReturnType<typeof createHardwareBridge>) =>
        bridge.printReceipt(ref("receipt_printer", "native_drawer"), { html: "", widthMm: 80 }),
    ],
    [
      "printLabels",
      (bridge: ReturnType<typeof createHardwareBridge>) => bridge.printLabels(ref("cash_drawer", "browser_print"), [label], 1),
    ],
    ["openDrawer", (bridge: ReturnType<typeof createHardwareBridge>) => bridge.openDrawer(ref("cash_drawer", "native_escpos"), "test")],
    ["readWeight", (bridge: ReturnType<typeof createHardwareBridge>) => bridge.readWeight(ref("scale", "native_drawer"))],
  ])("%s refuses a driver not allowed for the capability without calling the host", async (_case, call) => {
    const commands = fakeCommands();
    const pagePrint = vi.fn();
    await expect(call(createHardwareBridge(commands, pagePrint))).rejects.toThrow(FORBIDDEN_COMBINATION);
    for (const command of Object.values(commands)) expect(command).not.toHaveBeenCalled();
    expect(pagePrint).not.toHaveBeenCalled();
  });

  it("refuses an invalid weight from the host", async () => {
    const commands = { ...fakeCommands(), hardwareReadWeight: vi.fn(async () => "0.000") };
    await expect(createHardwareBridge(commands, vi.fn()).readWeight(ref("scale", "simulator"))).rejects.toThrow(
      "La báscula devolvió un peso inválido.",
    );
  });

  it("passes the host's ok false answers as they are", async () => {
    const answer = { ok: false, message: "El cajón físico requiere instalación y prueba con el dispositivo." };
    const commands = { ...fakeCommands(), hardwareOpenDrawer: vi.fn(async () => answer) };
    expect(await createHardwareBridge(commands, vi.fn()).openDrawer(ref("cash_drawer", "native_drawer"), "test")).toEqual(answer);
  });
});

describe("browserPagePrint", () => {
  it("sets the print target only while the dialog is open", () => {
    const seen: (string | null)[] = [];
    const print = vi.spyOn(window, "print").mockImplementation(() => {
      seen.push(document.body.getAttribute("data-print-target"));
    });
    browserPagePrint("customer-card");
    browserPagePrint();
    expect(seen).toEqual(["customer-card", null]);
    expect(document.body.hasAttribute("data-print-target")).toBe(false);
    print.mockRestore();
  });
});

describe("counterDevices", () => {
  it.each([
    ["register-1", { branchId: "branch-1", registerId: "register-1" }],
    [null, { branchId: "branch-1" }],
  ])("lists with register %s", async (registerId, filter) => {
    const list = vi.fn(async () => [device("a", "scale")]);
    expect(await counterDevices(list, "org-1", "branch-1", registerId)).toHaveLength(1);
    expect(list).toHaveBeenCalledWith("org-1", filter);
  });

  it("counts a failing list as no devices", async () => {
    expect(await counterDevices(async () => Promise.reject(new Error("Sin red.")), "org-1", "branch-1", null)).toEqual([]);
  });
});
