import { describe, expect, it, vi } from "vitest";
import type { HardwareDevice } from "../../core/records/devices";
import { ids } from "../../test/recordFixtures";
import type { HardwareBridge } from "../../core/hardware/hardware";
import { AFTER_SALE_TEXT, openDrawerAfterSale, printTicket, refreshAll } from "./afterSale";

function device(capability: HardwareDevice["capability"], overrides: Partial<HardwareDevice> = {}): HardwareDevice {
  return {
    id: `${capability}-1`,
    branchId: ids.branch,
    registerId: null,
    capability,
    name: capability,
    driver: capability === "cash_drawer" ? "native_drawer" : "native_escpos",
    enabled: true,
    isDefault: true,
    configuration: {},
    ...overrides,
  };
}

function bridge() {
  return {
    runtime: "desktop",
    diagnose: vi.fn(async () => ({ ok: true, message: "" })),
    printReceipt: vi.fn(async () => ({ ok: true, message: "Impreso." })),
    printLabels: vi.fn(async () => ({ ok: true, message: "" })),
    openDrawer: vi.fn(async () => ({ ok: true, message: "Abierto." })),
    readWeight: vi.fn(async () => "1.0000"),
  } satisfies HardwareBridge;
}

describe("drawer after a sale", () => {
  it.each([
    { case: "cash sale, opens on cash", flags: { autoOpenOnCash: true }, methods: ["cash", "card"], reason: "cash_payment" },
    { case: "card-only sale, opens on cash only", flags: { autoOpenOnCash: true }, methods: ["card"], reason: null },
    { case: "card-only sale, opens on non-cash", flags: { autoOpenOnNonCash: true }, methods: ["card"], reason: "non_cash_policy" },
    { case: "cash sale, opens on non-cash only", flags: { autoOpenOnNonCash: true }, methods: ["cash"], reason: null },
    { case: "disabled drawer", flags: { autoOpenOnCash: true, enabled: false }, methods: ["cash"], reason: null },
  ])("$case", async ({ flags, methods, reason }) => {
    const hardware = bridge();
    expect(await openDrawerAfterSale([device("cash_drawer", flags)], hardware, methods)).toBeNull();
    if (reason === null) expect(hardware.openDrawer).not.toHaveBeenCalled();
    else expect(hardware.openDrawer).toHaveBeenCalledWith(expect.objectContaining({ id: "cash_drawer-1" }), reason);
  });

  it("a refused or failing drawer is reported without undoing anything", async () => {
    const hardware = bridge();
    const drawers = [device("cash_drawer", { autoOpenOnCash: true })];
    hardware.openDrawer.mockResolvedValueOnce({ ok: false, message: "Cajón desconectado." });
    expect(await openDrawerAfterSale(drawers, hardware, ["cash"])).toBe("Cajón desconectado.");
    hardware.openDrawer.mockRejectedValueOnce(new Error("host"));
    expect(await openDrawerAfterSale(drawers, hardware, ["cash"])).toBe(AFTER_SALE_TEXT.drawerFailed);
  });
});

describe("printing the ticket", () => {
  it("without a receipt printer the page's print dialog opens", async () => {
    const hardware = bridge();
    const pagePrint = vi.fn();
    expect(await printTicket("<div></div>", [device("receipt_printer", { enabled: false })], hardware, pagePrint)).toBeNull();
    expect(pagePrint).toHaveBeenCalledWith();
    expect(hardware.printReceipt).not.toHaveBeenCalled();
    // The desktop host answers the page print later; a print it could not finish is reported.
    pagePrint.mockRejectedValueOnce(new Error("la impresión falló"));
    expect(await printTicket("<div></div>", [], hardware, pagePrint)).toBe(AFTER_SALE_TEXT.printFailed);
  });

  it("the receipt printer gets the ticket's markup at 80 mm; its refusals and failures are shown", async () => {
    const hardware = bridge();
    const pagePrint = vi.fn();
    const printers = [device("receipt_printer")];
    expect(await printTicket('<div id="sale-ticket"></div>', printers, hardware, pagePrint)).toBeNull();
    expect(hardware.printReceipt).toHaveBeenCalledWith(expect.objectContaining({ id: "receipt_printer-1" }), {
      html: '<div id="sale-ticket"></div>',
      widthMm: 80,
    });
    hardware.printReceipt.mockResolvedValueOnce({ ok: false, message: "Sin papel." });
    expect(await printTicket("x", printers, hardware, pagePrint)).toBe("Sin papel.");
    hardware.printReceipt.mockRejectedValueOnce(new Error("host"));
    expect(await printTicket("x", printers, hardware, pagePrint)).toBe(AFTER_SALE_TEXT.printFailed);
    expect(pagePrint).not.toHaveBeenCalled();
  });
});

it("refreshing after a sale runs every list and reports whether all succeeded", async () => {
  const ok = vi.fn(async () => undefined);
  expect(await refreshAll([ok, async () => Promise.reject(new Error("x")), ok])).toBe(false);
  expect(ok).toHaveBeenCalledTimes(2);
  expect(await refreshAll([ok])).toBe(true);
});
