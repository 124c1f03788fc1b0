// Page printing in the real window: under automation the host prints to PDF
// files instead of showing the print dialog, on the paper the page announced.
// (WebKit ignores window.print() in a window driven by WebDriver; the page's
// print helper asks the host to print instead.)
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { copyFileSync } from "node:fs";
import path from "node:path";
import { after, before, describe, it } from "node:test";
import { callHost, openWindow, screenshotDir } from "../lib/session.js";
import { nextPdf, pdfPages, pdfs, printDir } from "../lib/pdf.js";
import { App } from "../lib/pages/index.js";

const sandbox = process.env.VESKAR_SANDBOX_URL;

// A short counter sale, as the sale screen's ticket element holds it.
const TICKET = `
  <h2 style="margin:0 0 1mm;text-align:center;font-size:12pt">Abarrotes La Esperanza</h2>
  <p style="margin:0;text-align:center">Sucursal Centro · Caja 1</p>
  <p style="margin:0 0 2mm;text-align:center">14/12/2026 10:42 · Folio V-000123</p>
  <table style="width:100%;border-collapse:collapse">
    <tr><td>2 × Leche entera 1 L</td><td style="text-align:right">$58.00</td></tr>
    <tr><td>1 × Pan de caja grande</td><td style="text-align:right">$49.50</td></tr>
    <tr><td>0.750 kg × Jitomate saladet</td><td style="text-align:right">$21.75</td></tr>
    <tr><td colspan="2"><hr style="border:0;border-top:1px dashed #000;margin:1mm 0"></td></tr>
    <tr><td><strong>Total</strong></td><td style="text-align:right"><strong>$129.25</strong></td></tr>
    <tr><td>Efectivo</td><td style="text-align:right">$200.00</td></tr>
    <tr><td>Cambio</td><td style="text-align:right">$70.75</td></tr>
  </table>
  <p style="margin:2mm 0 0;text-align:center">¡Gracias por su compra!</p>`;

async function injectTicket(driver) {
  await driver.executeScript(
    `const ticket = document.createElement('div');
     ticket.id = 'sale-ticket';
     ticket.innerHTML = arguments[0];
     document.body.appendChild(ticket);`,
    TICKET,
  );
}

/** The ticket's length laid out as the print rules lay it out. */
async function ticketLengthMm(driver) {
  return driver.executeScript(
    `const ticket = document.getElementById('sale-ticket');
     ticket.style.cssText = 'position:absolute;left:-10000px;box-sizing:border-box;width:80mm;padding:2mm;font-size:10pt';
     const mm = ticket.getBoundingClientRect().height * 25.4 / 96;
     ticket.removeAttribute('style');
     return mm;`,
  );
}

/** One 80 mm strip a little longer than the ticket, holding the ticket alone; rendered to PNG for a person to look at. */
function checkTicketPdf(file, measuredMm, pngName) {
  copyFileSync(file, path.join(screenshotDir, `${pngName}.pdf`));
  execFileSync("pdftoppm", ["-png", "-r", "150", "-singlefile", file, path.join(screenshotDir, pngName)]);
  const { pages, widthMm, heightMm } = pdfPages(file);
  assert.equal(pages, 1, `a ticket is one strip of paper (${file})`);
  assert.ok(Math.abs(widthMm - 80) < 0.5, `width ${widthMm} mm`);
  assert.ok(heightMm > measuredMm && heightMm < measuredMm * 1.1 + 10, `height ${heightMm} mm for a ${measuredMm} mm ticket`);
  const text = execFileSync("pdftotext", ["-layout", file, "-"], { encoding: "utf8" });
  assert.match(text, /Abarrotes La Esperanza/);
  assert.match(text, /Total\s+\$129\.25/);
  assert.match(text, /Gracias por su compra/);
  assert.doesNotMatch(text, /Configuración|Iniciar sesión|Añadir nuevo equipo/, "only the ticket is printed");
}

/** Adds a device of `capability` printing through the page; answers its name. */
async function addBrowserPrintDevice(app, capability, prefix) {
  const name = `${prefix} ${Date.now() % 100000}`;
  await app.devices.add({ capability, connection: "Impresión del navegador", name });
  return name;
}

describe("page printing", { skip: sandbox && printDir ? false : "VESKAR_SANDBOX_URL or VESKAR_PRINT_DIR is not set" }, () => {
  let session;
  let app;
  before(async () => {
    session = await openWindow();
    app = new App(session.driver);
    await app.startSignedOut();
  });
  after(async () => {
    // The suites that follow start from the sign-in screen with an empty vault.
    if (app) await app.shell.signOut().catch(() => undefined);
    await session?.close();
  });

  it("refuses a print announcement with an unsafe target or size", async () => {
    const { driver } = session;
    for (const [args, key] of [
      [{ target: "../ticket", widthMm: 80, heightMm: 100 }, "target"],
      [{ target: "sale-ticket", widthMm: 80, heightMm: 5000 }, "heightMm"],
      [{ target: null, widthMm: "80", heightMm: 100 }, "widthMm"],
    ]) {
      const answer = await callHost(driver, "plugin:print|prepare", args);
      assert.equal(answer.ok, false);
      assert.match(answer.error, new RegExp(`^invalid args \`${key}\` for command \`prepare\``));
    }
  });

  it("prints the page's sale ticket alone on an 80 mm roll as long as the ticket", async () => {
    const { driver } = session;
    await injectTicket(driver);
    const measuredMm = await ticketLengthMm(driver);
    // What the page's print helper sends: the target and its measured size, then the print.
    const before = pdfs();
    const prepared = await callHost(driver, "plugin:print|prepare", { target: "sale-ticket", widthMm: 80, heightMm: measuredMm });
    assert.deepEqual(prepared, { ok: true, value: null });
    assert.deepEqual(await callHost(driver, "plugin:print|print"), { ok: true, value: null });
    checkTicketPdf(await nextPdf(before), measuredMm, "printing-sale-ticket");
    await driver.executeScript("document.getElementById('sale-ticket').remove()");
  });

  it("prints a browser-print receipt test as an 80 mm ticket as long as the ticket", async () => {
    const { driver } = session;
    await app.signInToShell("dueno@demo.veskar.mx", "Esperanza2026");
    await app.openSettings("Dispositivos");
    await app.devices.waitUntilShown();

    const device = await addBrowserPrintDevice(app, "Impresora de tickets", "Ticket e2e");

    // The sale screen keeps the finished sale's ticket in the page; here it is
    // put there directly, and the device test prints whatever ticket is shown.
    await injectTicket(driver);
    const measuredMm = await ticketLengthMm(driver);

    const before = pdfs();
    await app.devices.testButton(device).click();
    const file = await nextPdf(before);
    await app.screen.waitForText("Diálogo de impresión abierto.", { timeoutMs: 15000 });

    checkTicketPdf(file, measuredMm, "printing-device-test-ticket");
    await driver.executeScript("document.getElementById('sale-ticket').remove()");
  });

  it("prints a browser-print label test one label per page at the label's size", async () => {
    const { driver } = session;
    const device = await addBrowserPrintDevice(app, "Impresora de etiquetas", "Etiquetas e2e");
    // Two 50 × 30 mm labels, as the labels screen lays out its sheet.
    await driver.executeScript(
      `const sheet = document.createElement('div');
       sheet.id = 'label-sheet';
       sheet.setAttribute('data-label-width-mm', '50');
       sheet.setAttribute('data-label-height-mm', '30');
       for (const [name, price] of [['Leche entera 1 L', '$29.00'], ['Pan de caja grande', '$49.50']]) {
         const label = document.createElement('div');
         label.style.cssText = 'box-sizing:border-box;width:50mm;height:30mm;padding:2mm;text-align:center;font-size:9pt;border:1px solid #ccc';
         label.innerHTML = '<strong>' + name + '</strong><div style="font-size:14pt">' + price + '</div>';
         sheet.appendChild(label);
       }
       document.body.appendChild(sheet);`,
    );
    const before = pdfs();
    await app.devices.testButton(device).click();
    const file = await nextPdf(before);
    const { pages, widthMm, heightMm } = pdfPages(file);
    assert.equal(pages, 2, `one page per label (${file})`);
    assert.ok(Math.abs(widthMm - 50) < 0.5 && Math.abs(heightMm - 30) < 0.5, `${widthMm} × ${heightMm} mm`);
    const text = execFileSync("pdftotext", [file, "-"], { encoding: "utf8" });
    assert.match(text, /Leche entera 1 L[\s\S]*\f[\s\S]*Pan de caja grande/, "the second label on the second page");
    execFileSync("pdftoppm", ["-png", "-r", "150", file, path.join(screenshotDir, "printing-labels")]);
    await driver.executeScript("document.getElementById('label-sheet').remove()");
  });

  it("prints on Letter when the page announced nothing for that print", async () => {
    const { driver } = session;
    // The earlier announcement served one print only.
    const before = pdfs();
    assert.deepEqual(await callHost(driver, "plugin:print|print"), { ok: true, value: null });
    const { widthMm, heightMm } = pdfPages(await nextPdf(before));
    assert.ok(Math.abs(widthMm - 215.9) < 0.5 && Math.abs(heightMm - 279.4) < 0.5, `${widthMm} × ${heightMm} mm`);
  });
});
