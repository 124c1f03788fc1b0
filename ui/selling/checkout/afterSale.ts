// What follows a completed sale: the cash drawer, the lists that the sale
// changed, and printing the ticket. None of it can undo the sale, so every
// failure is worded as "the sale was kept".
import type { HardwareDevice } from "../../core/records/devices";
import { chooseDevice, deviceReference, drawerOpening, type HardwareBridge, type PagePrint } from "../../core/hardware/hardware";

export const AFTER_SALE_TEXT = {
  drawerFailed: "La venta quedó guardada, pero el cajón no pudo abrirse.",
  printFailed: "La venta quedó guardada, pero no pudimos imprimir el ticket. Reintenta la impresión.",
  listsCompleted: "Venta completada. No pudimos actualizar todas las listas; puedes volver a consultarlas sin cobrar de nuevo.",
  listsOffline: "Venta guardada localmente. No pudimos actualizar todas las listas; puedes volver a consultarlas sin cobrar de nuevo.",
} as const;

/**
 * Opens the drawer when its policy says so for these payment methods.
 * Answers the text to show on the ticket or receipt, or null.
 */
export async function openDrawerAfterSale(
  devices: readonly HardwareDevice[],
  bridge: HardwareBridge | null,
  paymentMethods: readonly string[],
): Promise<string | null> {
  const drawer = chooseDevice(devices, "cash_drawer");
  if (!drawer || !bridge) return null;
  const reference = deviceReference(drawer);
  const reason = drawerOpening(reference, paymentMethods);
  if (reason === null) return null;
  try {
    const result = await bridge.openDrawer(reference, reason);
    return result.ok ? null : result.message;
  } catch {
    return AFTER_SALE_TEXT.drawerFailed;
  }
}

/** Runs every refresh at once; answers whether all of them succeeded. */
export async function refreshAll(refreshers: readonly (() => Promise<unknown>)[]): Promise<boolean> {
  const settled = await Promise.allSettled(refreshers.map((refresh) => refresh()));
  return settled.every((outcome) => outcome.status === "fulfilled");
}

/**
 * "Imprimir ticket": the receipt printer when there is one, else the page's
 * print dialog (the ticket element is the print target). Answers the text
 * to show, or null.
 */
export async function printTicket(
  html: string,
  devices: readonly HardwareDevice[],
  bridge: HardwareBridge | null,
  pagePrint: PagePrint,
): Promise<string | null> {
  try {
    const printer = chooseDevice(devices, "receipt_printer");
    if (!printer || !bridge) {
      await pagePrint();
      return null;
    }
    const result = await bridge.printReceipt(deviceReference(printer), { html, widthMm: 80 });
    return result.ok ? null : result.message;
  } catch {
    return AFTER_SALE_TEXT.printFailed;
  }
}
