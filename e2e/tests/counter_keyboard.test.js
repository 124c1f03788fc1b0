// The cashier's pace: a ten-line basket fits the cart without scrolling, and a
// whole cash sale is made from the keyboard alone (scan, F4, received amount,
// Enter, Enter prints, Escape back to the search).
import assert from "node:assert/strict";
import { after, before, beforeEach, describe, it } from "node:test";
import { Key } from "selenium-webdriver";
import { openWindow } from "../lib/session.js";
import { serviceSession } from "../lib/service.js";
import { until } from "../lib/locate.js";
import { App, bothThemes } from "../lib/pages/index.js";

const sandbox = process.env.VESKAR_SANDBOX_URL;
const CASHIER = ["cajero@demo.veskar.mx", "Cajero2026"];
const OWNER = ["dueno@demo.veskar.mx", "Esperanza2026"];

describe("the counter at the cashier's pace", { skip: sandbox ? false : "VESKAR_SANDBOX_URL is not set" }, () => {
  let session;
  let app;
  let sale;
  let service;
  let codes;

  before(async () => {
    service = await serviceSession(...OWNER);
    await service.ensureOpenShift();
    // Ten products sold by the piece, each with its own code.
    const query = new URLSearchParams({ branchId: service.branch.id, query: "", limit: "50" });
    const rows = (await service.call("GET", `/pos/lookup?${query}`)).data;
    const seen = new Set();
    codes = rows
      .filter((row) => row.code && !row.allowFractionalQuantity && row.catalogKind === "stocked_product" && Number(row.price) > 0)
      .filter((row) => !row.trackInventory || Number(row.availableQuantity ?? 0) >= 5)
      .filter((row) => !seen.has(row.productId) && seen.add(row.productId))
      .map((row) => row.code)
      .slice(0, 10);
    assert.equal(codes.length, 10, "the demo business sells ten coded products");
    session = await openWindow();
    app = new App(session.driver);
    await app.startSignedOut();
    await app.signInToShell(...CASHIER);
    sale = await app.openSale();
    await sale.waitUntilReady();
  });
  beforeEach(async () => sale.emptyCart());
  after(async () => {
    if (app) await app.shell.signOut().catch(() => undefined);
    await session?.close();
  });

  it("shows a ten-line basket without scrolling the cart", async () => {
    const { driver } = session;
    for (const code of codes) await sale.scan(code);
    await sale.waitForLines(10);
    await sale.waitChargeReady();
    const fits = await driver.executeScript(`
      const lines = [...document.querySelectorAll('[aria-label="Carrito"] li.vk-sale-line')];
      const scroll = document.querySelector('.vk-sale-cart__scroll');
      const box = scroll.getBoundingClientRect();
      return { lines: lines.length, inside: lines.filter((l) => { const r = l.getBoundingClientRect(); return r.top >= box.top - 1 && r.bottom <= box.bottom + 1; }).length, height: Math.round(lines[0].getBoundingClientRect().height) };`);
    await bothThemes(driver, "counter-ten-lines");
    assert.equal(fits.lines, 10);
    assert.equal(fits.inside, 10, `every line is visible at once (a line is ${fits.height} px high)`);
  });

  it("opens a line's other controls in place from its names", async () => {
    const { driver } = session;
    await sale.scan(codes[0]);
    await sale.waitForLines(1);
    const line = sale.lineItems.nth(0);
    const names = line.button(/\S/, { expanded: false });
    await names.click();
    await line.field("Nota del artículo").waitFor();
    await bothThemes(driver, "counter-line-open");
    await line.button(/\S/, { expanded: true }).click();
    await line.field("Nota del artículo").waitGone();
  });

  it("sells for cash without the mouse: F4, the received amount, Enter, Enter prints, Escape", async () => {
    const { driver } = session;
    const before = (await service.sales("completed")).length;
    await sale.scan(codes[0]);
    await sale.scan(codes[1]);
    await sale.waitForLines(2);
    await sale.waitChargeReady();
    await driver.actions().sendKeys(Key.F4).perform();
    await sale.checkout.waitUntilShown();
    // The received amount has the focus when checkout opens.
    await driver.actions().sendKeys("1000", Key.ENTER).perform();
    await sale.checkout.ticket.waitUntilShown();
    await until(driver, async () => (await service.sales("completed")).length === before + 1, "the sale to be completed once");
    // "Imprimir ticket" has the focus: Enter prints.
    const focused = await driver.executeScript("return document.activeElement?.textContent ?? ''");
    assert.match(focused, /Imprimir ticket/);
    // What Enter prints is proven by the ticket's own tests; here it must not
    // leave the dialog busy or lose the keyboard.
    await driver.actions().sendKeys(Key.ENTER).perform();
    await sale.checkout.ticket.waitUntilIdle();
    await driver.actions().sendKeys(Key.ESCAPE).perform();
    await until(
      driver,
      async () =>
        driver.executeScript(
          `return document.activeElement?.getAttribute('aria-label') === 'Buscar o escanear producto' || document.activeElement?.id && document.querySelector('label[for="' + document.activeElement.id + '"]')?.textContent?.includes('Buscar o escanear producto');`,
        ),
      "the focus back in the product search",
    );
    assert.equal((await service.sales("completed")).length, before + 1, "one sale, never two");
    assert.equal((await sale.lines()).length, 0, "the next sale starts empty");
  });
});
