// The device registry's decisions: scope text, the input of a new device,
// the input a toggle sends, and the device test sequence.
import type { HardwareDeviceInput } from "../../core/records/devices";
import { ALLOWED_DRIVERS, type Capability, type DeviceConfiguration, type Driver, type HardwareDevice } from "../../core/records/devices";
import { deviceReference, type HardwareBridge, type HardwareResult } from "../../core/hardware/hardware";

export function scopeLabel(device: Pick<HardwareDevice, "branchId" | "registerId">): string {
  if (device.registerId) return "Caja específica";
  if (device.branchId) return "Toda la sucursal";
  return "Toda la organización";
}

export function firstDriver(capability: Capability): Driver {
  return ALLOWED_DRIVERS[capability][0] ?? "simulator";
}

export interface NewDeviceForm {
  capability: Capability;
  name: string;
  driver: Driver;
  /** Register id, or "" for the whole branch. */
  registerId: string;
}

function initialConfiguration(driver: Driver): DeviceConfiguration {
  if (driver === "browser_print" || driver === "native_escpos") return { paperWidthMm: 80 };
  if (driver === "simulator") return { connectionMode: "simulator" };
  return {};
}

export function newDeviceInput(form: NewDeviceForm, branchId: string, devices: readonly HardwareDevice[]): HardwareDeviceInput {
  const hasEnabled = devices.some((device) => device.capability === form.capability && device.enabled);
  return {
    branchId,
    registerId: form.registerId === "" ? null : form.registerId,
    capability: form.capability,
    name: form.name.trim(),
    driver: form.driver,
    enabled: true,
    isDefault: !hasEnabled,
    configuration: initialConfiguration(form.driver),
  };
}

export type DeviceToggle = { kind: "enabled"; value: boolean } | { kind: "default" } | { kind: "autoOpenOnCash"; value: boolean };

/** The full input of a device with one toggle applied; every other field as it is. */
export function toggledDeviceInput(device: HardwareDevice, toggle: DeviceToggle): HardwareDeviceInput {
  const input: HardwareDeviceInput = {
    branchId: device.branchId,
    registerId: device.registerId,
    capability: device.capability,
    name: device.name,
    driver: device.driver,
    enabled: device.enabled,
    isDefault: device.isDefault,
    configuration: device.configuration,
  };
  if (device.autoOpenOnCash !== undefined) input.autoOpenOnCash = device.autoOpenOnCash;
  if (device.autoOpenOnNonCash !== undefined) input.autoOpenOnNonCash = device.autoOpenOnNonCash;
  if (toggle.kind === "enabled") {
    input.enabled = toggle.value;
    if (!toggle.value) input.isDefault = false;
  } else if (toggle.kind === "default") {
    input.isDefault = true;
  } else {
    input.autoOpenOnCash = toggle.value;
  }
  return input;
}

export const TEST_NOT_AUTHORIZED = "La prueba no fue autorizada o el dispositivo está deshabilitado.";
export const NO_DRAWER_PERMISSION = "No tienes permiso para abrir el cajón.";
export const TEST_FAILED = "La prueba no pudo completarse.";
export const TEST_TICKET_HTML = "<h1>VESKAR</h1><p>Prueba de impresión 80 mm</p>";
export const TEST_LABEL = { title: "VESKAR TEST", code: "VSK-000001", price: null, widthMm: 50, heightMm: 30 };

export interface DeviceTestDeps {
  authorize: (deviceId: string) => Promise<unknown>;
  bridge: HardwareBridge;
  permissions: readonly string[];
}

function isAuthorized(reply: unknown): boolean {
  return typeof reply === "object" && reply !== null && (reply as { authorized?: unknown }).authorized === true;
}

/** "Probar equipo": authorize, diagnose, then exercise the device. Rejects with the text to show. */
export async function runDeviceTest(device: HardwareDevice, deps: DeviceTestDeps): Promise<HardwareResult> {
  if (!isAuthorized(await deps.authorize(device.id))) throw new Error(TEST_NOT_AUTHORIZED);
  const reference = deviceReference(device);
  const diagnosis = await deps.bridge.diagnose(reference);
  if (!diagnosis.ok) return diagnosis;
  switch (device.capability) {
    case "receipt_printer":
      return deps.bridge.printReceipt(reference, { html: TEST_TICKET_HTML, widthMm: 80 });
    case "label_printer":
      return deps.bridge.printLabels(reference, [TEST_LABEL], 1);
    case "cash_drawer":
      if (!deps.permissions.includes("cash_drawer.open")) throw new Error(NO_DRAWER_PERMISSION);
      return deps.bridge.openDrawer(reference, "test");
    case "scale":
      return { ok: true, message: `Peso: ${await deps.bridge.readWeight(reference)} kg` };
    default:
      return diagnosis;
  }
}
