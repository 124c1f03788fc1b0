// Counter hardware and a cash shift on the real window against the stand-in
// service: a simulator printer registered and tested with the drawer, then a
// shift opened with a float, a withdrawal, a close with a short count, and the
// printed cash cut.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { openWindow } from "../lib/session.js";
import { nextPdf, pdfImage, pdfPages, pdfs, pdfText, printDir } from "../lib/pdf.js";
import { serviceSession } from "../lib/service.js";
import { App, settledScreenshot } from "../lib/pages/index.js";

const sandbox = process.env.VESKAR_SANDBOX_URL;
const OWNER = ["dueno@demo.veskar.mx", "Esperanza2026"];

describe("devices and a cash shift", { skip: sandbox ? false : "VESKAR_SANDBOX_URL is not set" }, () => {
  let session;
  let app;
  before(async () => {
    // Each run starts with the register closed, whatever an earlier suite left.
    await (await serviceSession(...OWNER)).closeShiftIfOpen();
    session = await openWindow();
    app = new App(session.driver);
    await app.startSignedOut();
    await app.signInToShell(...OWNER);
  });
  after(async () => {
    // The suites that follow start from the sign-in screen with an empty vault; the
    // session detail the last story leaves open would hide the user menu.
    if (app) {
      await app.cash.closeDetail().catch(() => undefined);
      await app.shell.signOut().catch(() => undefined);
    }
    await session?.close();
  });

  it("registers a simulator receipt printer and drawer and tests both", async () => {
    const { devices } = app;
    await app.openSettings("Dispositivos");
    await devices.waitUntilShown();
    const stamp = Date.now() % 100000;
    const printer = `Ticket simulador ${stamp}`;
    await devices.add({ capability: "Impresora de tickets", connection: "Simulador", name: printer });
    assert.match(await devices.test(printer), /simulad/i);
    await devices.closeMessage();
    const drawer = `Cajón simulador ${stamp}`;
    await devices.add({ capability: "Cajón de dinero", connection: "Simulador", name: drawer });
    assert.match(await devices.test(drawer), /\S/);
    await settledScreenshot(session.driver, "cash-devices");
  });

  it("opens a shift, takes a withdrawal, closes short and prints the cash cut", async () => {
    const { driver } = session;
    const cash = await app.openCash();
    await cash.waitUntilShown({ open: false });
    await cash.openShift("500");

    await cash.withdraw("120", "Retiro");
    await app.screen.waitForText("Salidas manuales", { timeoutMs: 15000 });
    await settledScreenshot(driver, "cash-open-shift");

    // The owner sees the expected cash while closing; 380 expected, 370 counted.
    const closing = await cash.startClose();
    await closing.waitForText("Confirma el conteo; la diferencia quedará registrada.");
    const result = await cash.confirmClose("370");
    assert.match(result, /Esperado[\s\S]*380\.00/);
    assert.match(result, /Contado[\s\S]*370\.00/);
    assert.match(result, /Diferencia[\s\S]*10\.00/);
    await settledScreenshot(driver, "cash-close-result");
    await cash.finishClose();
    // The withdrawal's movement reads by its reason in Spanish, never by the stored code.
    await cash.detail.text("Retiro").waitFor({ timeoutMs: 15000 });
    assert.ok(!(await cash.detail.shows("withdrawal")), "the reason code reached the screen");
    await settledScreenshot(driver, "cash-session-detail");

    if (!printDir) return;
    const before = pdfs();
    await cash.printCut();
    const file = await nextPdf(before);
    const { widthMm } = pdfPages(file);
    assert.ok(Math.abs(widthMm - 215.9) < 1, `a cash cut prints on Letter paper (${widthMm} mm)`);
    const text = pdfText(file);
    assert.match(text, /Corte de caja · [0-9a-f]{8}/);
    assert.match(text, /Fondo inicial/);
    assert.match(text, /Diferencia/);
    assert.match(text, /Retiro/);
    assert.doesNotMatch(text, /Historial|Cargar más/, "only the cut is printed");
    pdfImage(file, "cash-cut-print");
  });
});
