// Counter devices on the interface side: which device serves a capability,
// when the cash drawer opens, how a scale's weight is written, and the
// `HardwareBridge` that turns a device into a host command.
import { hostCommands, type HardwareResult } from "../host";
import { isDriverAllowed, type Capability, type Driver, type HardwareDevice } from "../records/devices";
import { printPage } from "../printing/pagePrint";

export type { HardwareResult };

export const CAPABILITY_LABELS: Record<Capability, string> = {
  barcode_scanner: "Escáner",
  receipt_printer: "Impresora de tickets",
  label_printer: "Impresora de etiquetas",
  cash_drawer: "Cajón de dinero",
  scale: "Báscula",
};

export const DRIVER_LABELS: Record<Driver, string> = {
  keyboard_wedge: "Teclado (barcode + Enter)",
  browser_print: "Impresión del navegador",
  native_escpos: "ESC/POS Desktop",
  native_zpl: "ZPL Desktop",
  native_tspl: "TSPL Desktop",
  native_drawer: "Cajón Desktop",
  native_scale: "Báscula Desktop",
  simulator: "Simulador",
};

/** What a screen hands to the bridge. */
export interface DeviceReference {
  id: string;
  capability: Capability;
  driver: Driver;
  enabled: boolean;
  autoOpenOnCash?: boolean;
  autoOpenOnNonCash?: boolean;
}

export function deviceReference(device: HardwareDevice): DeviceReference {
  const reference: DeviceReference = { id: device.id, capability: device.capability, driver: device.driver, enabled: device.enabled };
  if (device.capability === "cash_drawer") {
    reference.autoOpenOnCash = device.autoOpenOnCash === true;
    reference.autoOpenOnNonCash = device.autoOpenOnNonCash === true;
  }
  return reference;
}

/** The enabled default device of the capability, else the first enabled one, else none. */
export function chooseDevice<T extends Pick<HardwareDevice, "capability" | "enabled" | "isDefault">>(
  devices: readonly T[],
  capability: Capability,
): T | null {
  const usable = devices.filter((device) => device.capability === capability && device.enabled);
  return usable.find((device) => device.isDefault) ?? usable[0] ?? null;
}

export type DrawerReason = "cash_payment" | "non_cash_policy" | "test";

/**
 * Whether the drawer opens after a completed sale, and with which reason.
 * Null: it stays closed.
 */
export function drawerOpening(
  drawer: Pick<DeviceReference, "capability" | "enabled" | "autoOpenOnCash" | "autoOpenOnNonCash"> | null,
  paymentMethods: readonly string[],
): DrawerReason | null {
  if (!drawer || !drawer.enabled || drawer.capability !== "cash_drawer") return null;
  if (paymentMethods.includes("cash")) return drawer.autoOpenOnCash === true ? "cash_payment" : null;
  return drawer.autoOpenOnNonCash === true ? "non_cash_policy" : null;
}

export const INVALID_WEIGHT = "La báscula devolvió un peso inválido.";

/** A scale answer as four-decimal text ("007.5" → "7.5000"); zero and malformed answers are refused. */
export function normaliseWeight(text: string): string {
  const trimmed = text.trim();
  const match = /^(\d{1,10})(?:\.(\d{1,4}))?$/.exec(trimmed);
  if (!match || /^0+(?:\.0+)?$/.test(trimmed)) throw new Error(INVALID_WEIGHT);
  const integer = (match[1] ?? "").replace(/^0+(?=\d)/, "");
  return `${integer}.${(match[2] ?? "").padEnd(4, "0")}`;
}

export type LabelLanguage = "zpl" | "tspl" | "escpos";

export function labelLanguage(driver: Driver): LabelLanguage {
  if (driver === "native_zpl") return "zpl";
  if (driver === "native_tspl") return "tspl";
  return "escpos";
}

export interface PrintLabel {
  title: string;
  code: string;
  price: string | null;
  widthMm: number;
  heightMm: number;
}

export const FORBIDDEN_COMBINATION = "La combinación de dispositivo y driver no está permitida.";
export const PRINT_DIALOG_OPENED = "Diálogo de impresión abierto.";

/** The host commands the bridge uses; tests give a fake. */
export type HardwareCommands = Pick<
  typeof hostCommands,
  "hardwareDiagnose" | "hardwarePrintReceipt" | "hardwarePrintLabels" | "hardwareOpenDrawer" | "hardwareReadWeight"
>;

/**
 * Opens the page's print dialog; `target` names the print layout when one is
 * needed. In the desktop host it settles once the host has printed.
 */
export type PagePrint = (target?: string) => void | Promise<void>;

/** The page's print dialog, with `data-print-target` on the body while it is open for attribute targets. */
export const browserPagePrint: PagePrint = (target) => printPage(target);

export interface HardwareBridge {
  readonly runtime: "desktop";
  diagnose(device: DeviceReference): Promise<HardwareResult>;
  printReceipt(device: DeviceReference, receipt: { html: string; widthMm: number; copies?: number }): Promise<HardwareResult>;
  printLabels(device: DeviceReference, labels: readonly PrintLabel[], copies: number): Promise<HardwareResult>;
  openDrawer(device: DeviceReference, reason: DrawerReason | "manual"): Promise<HardwareResult>;
  readWeight(device: DeviceReference): Promise<string>;
}

function checked(device: DeviceReference): DeviceReference {
  if (!isDriverAllowed(device.capability, device.driver)) throw new Error(FORBIDDEN_COMBINATION);
  return device;
}

/** The bridge over the desktop host's hardware commands. */
export function createHardwareBridge(commands: HardwareCommands = hostCommands, pagePrint: PagePrint = browserPagePrint): HardwareBridge {
  const viaPage = async (): Promise<HardwareResult> => {
    await pagePrint();
    return { ok: true, message: PRINT_DIALOG_OPENED };
  };
  return {
    runtime: "desktop",
    diagnose: async (device) => {
      const { id, capability, driver } = checked(device);
      return commands.hardwareDiagnose(id, capability, driver);
    },
    printReceipt: async (device, receipt) => {
      const { id, driver } = checked(device);
      if (driver === "browser_print") return viaPage();
      return commands.hardwarePrintReceipt(id, driver, receipt.widthMm, receipt.copies ?? 1);
    },
    printLabels: async (device, _labels, copies) => {
      const { id, driver } = checked(device);
      if (driver === "browser_print") return viaPage();
      return commands.hardwarePrintLabels(id, driver, labelLanguage(driver), copies);
    },
    openDrawer: async (device, reason) => {
      const { id, driver } = checked(device);
      return commands.hardwareOpenDrawer(id, driver, reason);
    },
    readWeight: async (device) => {
      const { id, driver } = checked(device);
      return normaliseWeight(await commands.hardwareReadWeight(id, driver));
    },
  };
}

/**
 * The devices the counter screens pick from: the branch's, and the register's
 * when one is selected (the labels screen passes none). A failing list counts
 * as no devices.
 */
export async function counterDevices(
  listHardwareDevices: (organizationId: string, filter: { branchId: string; registerId?: string }) => Promise<HardwareDevice[]>,
  organizationId: string,
  branchId: string,
  registerId: string | null,
): Promise<HardwareDevice[]> {
  try {
    return await listHardwareDevices(organizationId, registerId ? { branchId, registerId } : { branchId });
  } catch {
    return [];
  }
}
