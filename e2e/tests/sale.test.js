// A cashier's day at the counter on the real window against the stand-in
// service: scanned sales paid in cash and split, a held sale resumed and
// completed, a completion whose reply is lost and retried, the close refused
// while a sale is unconfirmed, and a cash sale made offline and replayed once.
import assert from "node:assert/strict";
import { after, before, beforeEach, describe, it } from "node:test";
import { By } from "selenium-webdriver";
import { openWindow, saveScreenshot, waitFor, buildDir } from "../lib/session.js";
import { nextPdf, pdfImage, pdfPages, pdfs, pdfText, printDir } from "../lib/pdf.js";
import { armFault, serviceSession, serviceUp, startService, stopService } from "../lib/service.js";
import { hasText, openModule, pressButton, pressDialogButton, replaceFieldText, settle, signInToShell, signOut } from "../lib/ui.js";
import { execFileSync } from "node:child_process";
import path from "node:path";

const sandbox = process.env.VESKAR_SANDBOX_URL;
const CASHIER = ["cajero@demo.veskar.mx", "Cajero2026"];
const OWNER = ["dueno@demo.veskar.mx", "Esperanza2026"];
const SEARCH = "input[aria-label='Buscar o escanear producto'], input[placeholder='Nombre o código de barras…']";
const CHARGE_READY = "return [...document.querySelectorAll('.vk-sale-cart__charge')].some((b) => /^Cobrar · /.test(b.textContent.trim()) && !b.disabled)";

/** Types a code into the search field and presses Enter, as a keyboard-wedge scanner does. */
async function scan(driver, code) {
  const field = await driver.findElement(By.css(SEARCH));
  await field.sendKeys(code, "\uE007");
}

const cartLines = (driver) =>
  driver.executeScript(
    `return [...document.querySelectorAll('.vk-sale-line')].map((line) => ({
       name: line.getAttribute('aria-label'),
       quantity: line.querySelector('input[aria-label=Cantidad], .vk-sale-line__quantity input').value,
     }))`,
  );

async function waitForLines(driver, count) {
  await waitFor(driver, `return document.querySelectorAll('.vk-sale-line').length === ${count} && !document.querySelector('.vk-sale-line[data-invalid]')`, 15000);
}

/** The amount field of payment row `n` (from 1), or its received-cash field. */
async function paymentField(driver, n, label) {
  return driver.findElement(By.css(`.vk-checkout__row:nth-child(${n}) input[aria-label=${JSON.stringify(label)}]`));
}

/** Opens checkout with the charge button once the price is verified. */
async function openCheckout(driver) {
  await waitFor(driver, CHARGE_READY, 15000);
  await (await driver.findElement(By.css(".vk-sale-cart__charge"))).click();
  await waitFor(driver, hasText("Cobrar venta"), 10000);
  await waitFor(driver, "return !!document.querySelector('.vk-checkout__row input[aria-label=\"Importe aplicado\"]')");
}

/** Completes the sale and waits for its ticket; answers the folio. */
async function completeAndSeeTicket(driver) {
  await pressDialogButton(driver, "Completar venta");
  await waitFor(driver, "return !!document.getElementById('sale-ticket')", 20000);
  const ticket = await driver.executeScript("return document.getElementById('sale-ticket').innerText");
  const folio = /Folio (\S+)/.exec(ticket);
  assert.ok(folio, `no folio on the ticket:\n${ticket}`);
  return { folio: folio[1], ticket };
}

/** Starts a story with an empty cart, whatever an earlier one left behind. */
async function emptyCart(driver) {
  await waitFor(driver, "return !document.querySelector('[role=dialog]')", 10000);
  if ((await driver.findElements(By.css(".vk-sale-line"))).length === 0) return;
  await pressButton(driver, "Vaciar carrito");
  const question = await driver.wait(() => driver.switchTo().alert().catch(() => null), 10000);
  await question.accept();
  await waitFor(driver, "return document.querySelectorAll('.vk-sale-line').length === 0", 10000);
}

async function closeTicket(driver) {
  await waitFor(driver, "return !!document.querySelector('[role=dialog] button[aria-label=\"Cerrar\"]')");
  await (await driver.findElement(By.css("[role=dialog] button[aria-label='Cerrar']"))).click();
  await waitFor(driver, "return !document.getElementById('sale-ticket') && !document.querySelector('[role=dialog]')", 10000);
}

describe("selling at the counter", { skip: sandbox ? false : "VESKAR_SANDBOX_URL is not set" }, () => {
  let session;
  let service;
  let codes;
  const completedCount = async () => (await service.sales("completed")).length;

  before(async () => {
    service = await serviceSession(...OWNER);
    await service.ensureOpenShift();
    codes = {
      milk: await service.codeOf("Leche entera 1 L"),
      rice: await service.codeOf("Arroz blanco 1 kg"),
      tuna: await service.codeOf("Atún en agua"),
    };
    session = await openWindow();
    const { driver } = session;
    await waitFor(driver, `return document.querySelector('input[name=email]') || document.querySelector('button.vk-user')`, 20000);
    if (await driver.executeScript("return !!document.querySelector('button.vk-user')")) await signOut(driver);
    await signInToShell(driver, ...CASHIER);
    await openModule(driver, "Venta");
    await waitFor(driver, `return !!document.querySelector(${JSON.stringify(SEARCH)})`, 20000);
    await waitFor(driver, hasText("Caja abierta"), 15000);
  });
  beforeEach(async () => emptyCart(session.driver));
  after(async () => {
    if (!(await serviceUp())) await startService();
    // The suites that follow start from the sign-in screen with an empty vault.
    if (session) await signOut(session.driver).catch(() => undefined);
    await session?.close();
  });

  it("scans two codes, changes a quantity and takes cash with change; the service holds one sale", async () => {
    const { driver } = session;
    const before = await completedCount();
    await scan(driver, codes.milk);
    await scan(driver, codes.rice);
    await scan(driver, codes.milk);
    await waitForLines(driver, 2);
    // The third scan resolves after the second line appeared.
    await waitFor(driver, "return /^2(\\.0+)?$/.test(document.querySelector('.vk-sale-line input[aria-label=Cantidad], .vk-sale-line .vk-sale-line__quantity input').value)", 10000);
    let lines = await cartLines(driver);
    assert.equal(lines.length, 2);
    assert.match(lines[0].quantity, /^2(\.0+)?$/, "the same code twice is one line of two");

    const rice = await driver.findElement(By.css(".vk-sale-line:nth-child(2) input[aria-label=Cantidad], .vk-sale-line:nth-child(2) .vk-sale-line__quantity input"));
    await replaceFieldText(rice, "3");
    await waitFor(driver, CHARGE_READY, 15000);
    await settle(driver);
    await saveScreenshot(driver, "sale-cart");

    await openCheckout(driver);
    await replaceFieldText(await paymentField(driver, 1, "Efectivo recibido"), "500");
    await waitFor(driver, hasText("Cambio"));
    await settle(driver);
    await saveScreenshot(driver, "sale-checkout-cash");
    const { folio, ticket } = await completeAndSeeTicket(driver);
    assert.match(ticket, /Efectivo: .*Recibido .*500/);
    assert.match(ticket, /Cambio/);
    await settle(driver);
    await saveScreenshot(driver, "sale-ticket");
    if (printDir) {
      // The branch's receipt printer prints through the page: an 80 mm strip with the ticket alone.
      const before = pdfs();
      await pressDialogButton(driver, "Imprimir ticket");
      const file = await nextPdf(before);
      const { pages, widthMm } = pdfPages(file);
      assert.equal(pages, 1);
      assert.ok(widthMm > 70 && widthMm < 81, `width ${widthMm} mm`);
      const text = pdfText(file);
      assert.match(text, new RegExp(`Folio ${folio}`));
      assert.doesNotMatch(text, /Carrito actual|Favoritos/, "only the ticket is printed");
      pdfImage(file, "sale-ticket-print");
    }
    await closeTicket(driver);

    assert.equal(await completedCount(), before + 1);
    assert.ok((await service.sales("completed")).some((s) => s.folio === folio));
  });

  it("splits a payment between cash and card", async () => {
    const { driver } = session;
    const before = await completedCount();
    await scan(driver, codes.tuna);
    await waitForLines(driver, 1);
    await openCheckout(driver);
    const total = await (await paymentField(driver, 1, "Importe aplicado")).getAttribute("value");
    await replaceFieldText(await paymentField(driver, 1, "Importe aplicado"), "10");
    await replaceFieldText(await paymentField(driver, 1, "Efectivo recibido"), "10");
    await pressDialogButton(driver, "Agregar método de pago");
    const card = await paymentField(driver, 2, "Importe aplicado");
    assert.equal(Number(await card.getAttribute("value")), Number(total) - 10, "the card row takes what remains");
    const { ticket } = await completeAndSeeTicket(driver);
    assert.match(ticket, /Efectivo: /);
    assert.match(ticket, /Tarjeta: /);
    await closeTicket(driver);
    assert.equal(await completedCount(), before + 1);
  });

  it("holds a sale, resumes it and completes it", async () => {
    const { driver } = session;
    const heldBefore = (await service.sales("held")).length;
    await scan(driver, codes.rice);
    await waitForLines(driver, 1);
    await waitFor(driver, CHARGE_READY, 15000);
    await pressButton(driver, "Poner en espera");
    await waitFor(driver, "return document.querySelectorAll('.vk-sale-line').length === 0", 15000);
    assert.equal((await service.sales("held")).length, heldBefore + 1);

    await pressButton(driver, "En espera / historial");
    await waitFor(driver, hasText("Ventas en espera e historial"), 10000);
    const held = await driver.findElements(By.xpath("//*[@role='dialog']//li[.//*[normalize-space(.)='En espera']]//button[not(normalize-space(.)='Cancelar')]"));
    assert.ok(held.length > 0, "no held sale listed");
    await held[0].click();
    await waitFor(driver, hasText("Venta en espera recuperada"), 15000);
    await waitForLines(driver, 1);
    const completedBefore = await completedCount();
    await openCheckout(driver);
    await completeAndSeeTicket(driver);
    await closeTicket(driver);
    assert.equal(await completedCount(), completedBefore + 1);
    assert.equal((await service.sales("held")).length, heldBefore);
  });

  it("keeps a card completion whose reply was lost, refuses to close meanwhile, and retries the same sale", async () => {
    const { driver } = session;
    const before = await completedCount();
    await scan(driver, codes.milk);
    await waitForLines(driver, 1);
    await openCheckout(driver);
    // By card: a sale this machine cannot keep offline stays unconfirmed.
    await driver.executeScript(
      `const select = document.querySelector('.vk-checkout__row select');
       const setter = Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, 'value').set;
       setter.call(select, 'card');
       select.dispatchEvent(new Event('change', { bubbles: true }));`,
    );
    await waitFor(driver, "return !document.querySelector('.vk-checkout__row input[aria-label=\"Efectivo recibido\"]')");
    // The service commits the sale and the reply never arrives.
    await armFault("drop_reply", "POST", service.path("/sales/complete"));
    await pressDialogButton(driver, "Completar venta");
    await waitFor(driver, hasText("Reintentar la misma venta"), 30000);
    assert.ok(await driver.executeScript(hasText("No pudimos confirmar el resultado. Reintenta esta misma venta; no vuelvas a cobrar al cliente.")));
    await settle(driver);
    await saveScreenshot(driver, "sale-unconfirmed");

    // Closing the window now is refused with an explanation.
    execFileSync(path.join(buildDir, "veskar_wm_close"), ["VESKAR"]);
    const alert = await driver.wait(() => driver.switchTo().alert().catch(() => null), 10000);
    assert.match(await alert.getText(), /Espera a confirmar el resultado de la venta antes de cerrar VESKAR/);
    await alert.accept();

    await pressDialogButton(driver, "Reintentar la misma venta");
    await waitFor(driver, "return !!document.getElementById('sale-ticket')", 20000);
    await closeTicket(driver);
    assert.equal(await completedCount(), before + 1, "the retry is the same sale, not a second one");
  });

  it("sells cash-only without the service and replays the sale once it returns", async () => {
    const { driver } = session;
    const before = await completedCount();
    // A price the screen verified while online serves the same cart offline.
    await scan(driver, codes.tuna);
    await waitForLines(driver, 1);
    await waitFor(driver, CHARGE_READY, 15000);
    await stopService();
    await openCheckout(driver);
    await pressDialogButton(driver, "Completar venta");
    await waitFor(driver, "return !!document.getElementById('offline-sale-ticket')", 30000);
    const receipt = await driver.executeScript("return document.getElementById('offline-sale-ticket').innerText");
    const reference = /Referencia local: ([0-9a-f-]{36})/.exec(receipt);
    assert.ok(reference, receipt);
    await waitFor(driver, hasText("Sin conexión"), 15000);
    await settle(driver);
    await saveScreenshot(driver, "sale-offline-receipt");
    await closeTicket(driver);

    await startService();
    await waitFor(driver, "return document.querySelector('.vk-sync')?.textContent.includes('Actualizado')", 90000).catch(async (error) => {
      const badge = await driver.executeScript("return document.querySelector('.vk-sync')?.getAttribute('aria-label')");
      throw new Error(`${error.message}\nsync badge: ${badge}`);
    });
    const deadline = Date.now() + 20000;
    while ((await completedCount()) !== before + 1 && Date.now() < deadline) await new Promise((r) => setTimeout(r, 500));
    assert.equal(await completedCount(), before + 1, "the offline sale reached the service exactly once");
  });
});
