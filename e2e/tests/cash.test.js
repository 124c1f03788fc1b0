// Counter hardware and a cash shift on the real window against the stand-in
// service: a simulator printer registered and tested with the drawer, then a
// shift opened with a float, a withdrawal, a close with a short count, and the
// printed cash cut.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { By } from "selenium-webdriver";
import { openWindow, saveScreenshot, waitFor } from "../lib/session.js";
import { nextPdf, pdfImage, pdfPages, pdfs, pdfText, printDir } from "../lib/pdf.js";
import { serviceSession } from "../lib/service.js";
import {
  chooseOption,
  clickElement,
  dialogText,
  hasText,
  openModule,
  openSettingsTab,
  pressButton,
  pressDialogButton,
  settle,
  signInToShell,
  signOut,
  typeInto,
} from "../lib/ui.js";

const sandbox = process.env.VESKAR_SANDBOX_URL;
const OWNER = ["dueno@demo.veskar.mx", "Esperanza2026"];

/** The "Probar equipo" button of the device named `name`, and the status it leaves. */
async function testDevice(driver, name) {
  const xpath = `//li[.//*[normalize-space(.)=${JSON.stringify(name)}]]//button[normalize-space(.)='Probar equipo']`;
  await waitFor(driver, `return !!document.evaluate(${JSON.stringify(xpath)}, document, null, 9, null).singleNodeValue`, 15000);
  await clickElement(driver, await driver.findElement(By.xpath(xpath)));
  const status = "return [...document.querySelectorAll('.vk-devices [role=status], .vk-devices [role=alert]')].map((e) => e.innerText.trim()).find((t) => t && !t.startsWith('Cargando')) ?? null";
  return waitFor(driver, status, 15000);
}

/** Registers a simulator device for the whole branch; answers its name. */
async function addSimulator(driver, capability, name) {
  await chooseOption(driver, "Dispositivo", capability);
  await chooseOption(driver, "Conexión", "Simulador");
  await typeInto(driver, "Nombre", name);
  await pressButton(driver, "Guardar configuración");
  return name;
}

describe("devices and a cash shift", { skip: sandbox ? false : "VESKAR_SANDBOX_URL is not set" }, () => {
  let session;
  before(async () => {
    // Each run starts with the register closed, whatever an earlier suite left.
    await (await serviceSession(...OWNER)).closeShiftIfOpen();
    session = await openWindow();
    const { driver } = session;
    await waitFor(driver, `return document.querySelector('input[name=email]') || document.querySelector('button.vk-user')`, 20000);
    if (await driver.executeScript("return !!document.querySelector('button.vk-user')")) await signOut(driver);
    await signInToShell(driver, ...OWNER);
  });
  after(async () => {
    // The suites that follow start from the sign-in screen with an empty vault.
    if (session) await signOut(session.driver).catch(() => undefined);
    await session?.close();
  });

  it("registers a simulator receipt printer and drawer and tests both", async () => {
    const { driver } = session;
    await openModule(driver, "Configuración");
    await openSettingsTab(driver, "Dispositivos");
    await waitFor(driver, hasText("Añadir nuevo equipo (Avanzado)"), 15000);
    const stamp = Date.now() % 100000;
    const printer = await addSimulator(driver, "Impresora de tickets", `Ticket simulador ${stamp}`);
    assert.match(await testDevice(driver, printer), /simulad/i);
    await clickElement(driver, await driver.findElement(By.css(".vk-devices button[aria-label='Cerrar']")));
    await waitFor(driver, "return !document.querySelector('.vk-devices button[aria-label=\"Cerrar\"]')");
    const drawer = await addSimulator(driver, "Cajón de dinero", `Cajón simulador ${stamp}`);
    assert.match(await testDevice(driver, drawer), /\S/);
    await settle(driver);
    await saveScreenshot(driver, "cash-devices");
  });

  it("opens a shift, takes a withdrawal, closes short and prints the cash cut", async () => {
    const { driver } = session;
    await openModule(driver, "Caja");
    await waitFor(driver, hasText("Caja cerrada"), 15000);
    await pressButton(driver, "Abrir caja");
    await typeInto(driver, "Fondo inicial", "500");
    await pressDialogButton(driver, "Abrir caja");
    await waitFor(driver, "return !document.querySelector('[role=dialog]') && document.body.innerText.includes('Abierta')", 15000);

    await pressButton(driver, "Salida");
    await typeInto(driver, "Monto", "120");
    await chooseOption(driver, "Motivo", "Retiro");
    await pressDialogButton(driver, "Confirmar salida");
    await waitFor(driver, "return !document.querySelector('[role=dialog]')", 15000);
    await waitFor(driver, hasText("Salidas manuales"), 15000);
    await settle(driver);
    await saveScreenshot(driver, "cash-open-shift");

    // The owner sees the expected cash while closing; 380 expected, 370 counted.
    await pressButton(driver, "Cerrar caja");
    await waitFor(driver, hasText("Confirma el conteo; la diferencia quedará registrada."));
    await typeInto(driver, "Efectivo contado", "370");
    await pressDialogButton(driver, "Confirmar cierre");
    await waitFor(driver, hasText("Terminar"), 15000);
    const result = await dialogText(driver);
    assert.match(result, /Esperado[\s\S]*380\.00/);
    assert.match(result, /Contado[\s\S]*370\.00/);
    assert.match(result, /Diferencia[\s\S]*10\.00/);
    await settle(driver);
    await saveScreenshot(driver, "cash-close-result");
    await pressDialogButton(driver, "Terminar");
    await waitFor(driver, hasText("Imprimir corte"), 15000);
    await settle(driver);
    await saveScreenshot(driver, "cash-session-detail");

    if (!printDir) return;
    const before = pdfs();
    await pressButton(driver, "Imprimir corte");
    const file = await nextPdf(before);
    const { widthMm } = pdfPages(file);
    assert.ok(Math.abs(widthMm - 215.9) < 1, `a cash cut prints on Letter paper (${widthMm} mm)`);
    const text = pdfText(file);
    assert.match(text, /Corte de caja · [0-9a-f]{8}/);
    assert.match(text, /Fondo inicial/);
    assert.match(text, /Diferencia/);
    assert.doesNotMatch(text, /Historial|Cargar más/, "only the cut is printed");
    pdfImage(file, "cash-cut-print");
  });
});
