// Kept sales a person resolves: a cash sale kept while the service was away is
// refused on replay (its register's shift was closed meanwhile), shows in
// "Ventas guardadas sin conexión", is charged again from the sale screen and
// then held by the service exactly once; and signing out while a kept sale
// waits asks first and offers the review.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { openWindow } from "../lib/session.js";
import { serviceSession, serviceUp, startService, stopService } from "../lib/service.js";
import { App, bothThemes, settledScreenshot } from "../lib/pages/index.js";

const sandbox = process.env.VESKAR_SANDBOX_URL;
const CASHIER = ["cajero@demo.veskar.mx", "Cajero2026"];
const OWNER = ["dueno@demo.veskar.mx", "Esperanza2026"];

/** Sells the scanned code in cash with the service stopped; answers the local reference of the kept sale. */
async function sellOffline(app, code, received) {
  const sale = app.sale;
  await sale.scan(code);
  await sale.waitForLines(1);
  await sale.waitChargeReady();
  await stopService();
  const checkout = await sale.openCheckout();
  await checkout.setReceived(1, received);
  await checkout.complete();
  const receipt = await checkout.receipt.waitUntilShown();
  await checkout.receipt.close();
  return /Referencia local: ([0-9a-f-]{36})/.exec(receipt)[1];
}

describe("kept sales review", { skip: sandbox ? false : "VESKAR_SANDBOX_URL is not set" }, () => {
  let session;
  let app;
  let service;
  let milk;
  const completed = async () => (await service.sales("completed")).length;

  before(async () => {
    service = await serviceSession(...OWNER);
    await service.ensureOpenShift();
    milk = await service.codeOf("Leche entera 1 L");
    session = await openWindow();
    app = new App(session.driver);
    await app.startSignedOut();
    await app.signInToShell(...CASHIER);
    await app.openSale();
    await app.sale.waitUntilReady();
  });
  after(async () => {
    if (!(await serviceUp())) await startService();
    await service.ensureOpenShift().catch(() => undefined);
    if (app) await app.shell.signOut().catch(() => undefined);
    await session?.close();
  });

  it("a refused kept sale is charged again from the review and the service holds one sale for it", async () => {
    const { driver } = session;
    const before = await completed();
    // The window still knows the shift as open; the service will refuse the kept sale for its closed shift.
    await service.closeShiftIfOpen("500");
    const reference = await sellOffline(app, milk, "100");

    await startService();
    await app.shell.waitForSync("Error / conflicto. 1 venta por revisar", 90000);
    assert.equal(await completed(), before, "the refused sale is not recorded");
    await service.ensureOpenShift();

    const review = app.keptSales;
    await review.openFromBadge();
    await review.waitForSale(reference);
    const card = await review.saleText(reference);
    assert.match(card, /En conflicto/);
    assert.match(card, /Leche entera 1 L/);
    assert.match(card, /Efectivo · recibido \$100\.00/);
    assert.match(card, /\(409 · cash_session_closed\)/);
    await bothThemes(driver, "offline-review-conflict");

    await review.recharge(reference);
    await app.sale.waitForLines(1);
    const checkout = await app.sale.openCheckout();
    assert.equal(await checkout.receivedField(1).value(), "100.00", "the cash already received is offered");
    await checkout.completeAndSeeTicket();
    await checkout.ticket.close();
    await app.shell.waitForSync("Actualizado", 30000);
    assert.equal(await completed(), before + 1, "one sale for the kept one");

    await review.openFromBadge();
    await review.showSettled();
    await review.waitForSale(reference);
    assert.match(await review.saleText(reference), /Cobrada de nuevo · folio \S+/);
    await bothThemes(driver, "offline-review-settled");
    await review.close();
  });

  it("signing out with a kept sale warns first and offers the review", async () => {
    const reference = await sellOffline(app, milk, "50");
    await app.shell.chooseUserMenuItem("Cerrar sesión");
    const question = await app.keptSales.answerLeaveQuestion("Revisar ventas");
    assert.match(question, /Hay 1 venta sin sincronizar en este equipo/);
    assert.match(question, /Cerrar sesión de todos modos/);
    await app.keptSales.waitForSale(reference);
    assert.match(await app.keptSales.saleText(reference), /En espera/);
    await settledScreenshot(session.driver, "offline-review-before-sign-out");
    await app.keptSales.close();
    assert.equal(await app.shell.isShown(), true, "still signed in");

    await startService();
    await app.shell.waitForSync("Actualizado", 90000);
  });
});
