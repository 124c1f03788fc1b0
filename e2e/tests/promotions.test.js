// Automatic offers on the real window against the stand-in service: the owner
// creates a "3 × 2" on a demo product in "Promociones", scans three at the
// counter and sees the offer in the cart, on the ticket and in the service's
// sale; once the offer is deactivated the next quote of the same cart has none.
// In "Mayoreo y precios" an automatic price rule with two thresholds prices a
// cart that crosses the first one by the rule's list.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { screen } from "../lib/locate.js";
import { openWindow } from "../lib/session.js";
import { serviceSession } from "../lib/service.js";
import { App, bothThemes, settle, settledScreenshot } from "../lib/pages/index.js";
import { PricingScreen } from "../lib/pages/pricing.js";
import { PromotionsScreen } from "../lib/pages/promotions.js";

const sandbox = process.env.VESKAR_SANDBOX_URL;
const OWNER = ["dueno@demo.veskar.mx", "Esperanza2026"];
const PRODUCT = "Palomitas de maíz 80 g";
const OFFER = "Palomitas 3 × 2";
const SUGAR = "Azúcar estándar 1 kg";
const RULE = "Azúcar por mayoreo";

describe("automatic offers at the counter", { skip: sandbox ? false : "VESKAR_SANDBOX_URL is not set" }, () => {
  let session;
  let app;
  let service;
  let code;
  let promotions;
  let pricing;

  before(async () => {
    service = await serviceSession(...OWNER);
    await service.ensureOpenShift();
    code = await service.codeOf(PRODUCT);
    session = await openWindow();
    app = new App(session.driver);
    promotions = new PromotionsScreen(session.driver);
    pricing = new PricingScreen(session.driver);
    await app.startSignedOut();
    await app.signInToShell(...OWNER);
  });
  after(async () => {
    if (app) await app.shell.signOut().catch(() => undefined);
    await session?.close();
  });

  it("creates a 3 × 2, charges it at the counter and drops it from the next quote once deactivated", async () => {
    const { driver } = session;
    await app.shell.openModule("Promociones");
    await promotions.waitUntilShown();
    await promotions.createBuyXPayY({ name: OFFER, product: PRODUCT, buy: 3, pay: 2 });
    await settledScreenshot(driver, "promotions-dialog");
    await promotions.save();
    await promotions.waitForCard(OFFER, `Lleva 3 y paga 2 en ${PRODUCT}.`);
    await settledScreenshot(driver, "promotions-list");

    const sale = await app.openSale();
    await sale.waitUntilReady();
    await sale.emptyCart();
    for (let i = 0; i < 3; i += 1) await sale.scan(code);
    await sale.waitForLines(1);
    await sale.cart.waitForText(`${OFFER} · 3 × 2`, { timeoutMs: 15000 });
    assert.ok(await sale.cart.shows("Ahorro promo"));
    assert.ok(await sale.cart.shows("Ofertas aplicadas"));
    await sale.waitChargeReady();
    await settledScreenshot(driver, "promotions-cart");

    const checkout = await sale.openCheckout();
    // Three at $17.00, one free: $34.00.
    assert.equal(Number(await checkout.amountField(1).value()), 34);
    await checkout.setReceived(1, "50");
    const { folio, ticket } = await checkout.completeAndSeeTicket();
    assert.match(ticket, new RegExp(`${OFFER} \\(3 × 2\\)`));
    await settledScreenshot(driver, "promotions-ticket");
    await checkout.ticket.close();
    const listed = (await service.sales("completed")).find((s) => s.folio === folio);
    assert.ok(listed, `no completed sale ${folio}`);
    const sold = await service.call("GET", `/sales/${listed.id}`);
    assert.equal(sold.total, "34.0000");
    assert.equal(sold.lines[0].promotionDiscountAmount, "17.0000");
    assert.equal(sold.lines[0].promotions[0].promotionName, OFFER);
    assert.equal(sold.lines[0].promotions[0].ruleSnapshot, "3 × 2");

    await app.shell.openModule("Promociones");
    await promotions.waitUntilShown();
    await promotions.deactivate(OFFER);

    await app.openSale();
    await sale.waitUntilReady();
    for (let i = 0; i < 3; i += 1) await sale.scan(code);
    await sale.waitForLines(1);
    await sale.waitChargeReady();
    assert.equal(await sale.cart.shows("Ahorro promo"), false, "the ended offer is not quoted");
    assert.match(await sale.charge.readText(), /51\.00/);
    await settledScreenshot(driver, "promotions-cart-after");
    await sale.emptyCart();
  });

  it("prices a cart that crosses the first of two thresholds by the rule's list", async () => {
    const { driver } = session;
    const sugar = await service.codeOf(SUGAR);
    await app.shell.openModule("Mayoreo y precios");
    await pricing.waitUntilShown();
    await pricing.startPriceRule({ name: RULE, search: "Azúcar", product: SUGAR });
    await bothThemes(driver, "pricing-dialog-products");
    // A new list has no prices yet: the rule cannot be saved on it.
    await pricing.createList("Mayoreo especial");
    await pricing.dialog.waitForText(`${SUGAR} — Falta precio de lista en «Mayoreo especial».`, { timeoutMs: 15000 });
    await bothThemes(driver, "pricing-dialog-warning");
    await pricing.chooseList(0, "Mayoreo");
    await pricing.pressEnterInSearch();
    await settle(driver);
    assert.ok(await pricing.dialog.exists(), "Enter in the search saved the rule");
    await pricing.setThresholds([4, 12]);
    // $34.00 at retail; the seeded wholesale list sells it at $31.50.
    await pricing.step(1).waitForText("Precio configurado: $31.50 por pieza", { timeoutMs: 15000 });
    await bothThemes(driver, "pricing-dialog");
    await pricing.save("Guardar escalones");
    await pricing.waitForCondition(`Desde 4 piezas · ${SUGAR}`);
    await pricing.waitForCondition(`${RULE} · 12+ piezas`);
    await bothThemes(driver, "pricing-list");
    const rules = await service.call("GET", "/pricing-rules");
    // One rule a step, each created once.
    const thresholds = (rules.data ?? rules).filter((r) => r.name.startsWith(RULE)).map((r) => r.threshold);
    assert.deepEqual(thresholds.sort(), ["12.0000", "4.0000"]);
    await driver.executeScript("document.documentElement.setAttribute('data-theme', 'light')");

    const sale = await app.openSale();
    await sale.waitUntilReady();
    await sale.emptyCart();
    for (let i = 0; i < 5; i += 1) await sale.scan(sugar);
    await sale.waitForLines(1);
    await sale.waitChargeReady();
    await screen(driver).text("Precio especial aplicado").waitFor({ timeoutMs: 15000 });
    assert.ok(await screen(driver).text("Precio de Mayoreo").exists());
    // Five at $31.50 instead of $34.00.
    assert.match(await sale.charge.readText(), /157\.50/);
    await settledScreenshot(driver, "pricing-cart");

    const checkout = await sale.openCheckout();
    await checkout.setReceived(1, "200");
    const { folio } = await checkout.completeAndSeeTicket();
    await checkout.ticket.close();
    const listed = (await service.sales("completed")).find((s) => s.folio === folio);
    const sold = await service.call("GET", `/sales/${listed.id}`);
    assert.equal(sold.total, "157.5000");
    assert.equal(sold.automaticPriceRuleName, RULE);
  });
});
