// A cashier's day at the counter on the real window against the stand-in
// service: scanned sales paid in cash and split, a held sale resumed and
// completed, a completion whose reply is lost and retried, the close refused
// while a sale is unconfirmed, and a cash sale made offline and replayed once.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import path from "node:path";
import { after, before, beforeEach, describe, it } from "node:test";
import { buildDir, openWindow } from "../lib/session.js";
import { nextPdf, pdfImage, pdfPages, pdfs, pdfText, printDir } from "../lib/pdf.js";
import { armFault, serviceSession, serviceUp, startService, stopService } from "../lib/service.js";
import { until } from "../lib/locate.js";
import { App, settledScreenshot } from "../lib/pages/index.js";

const sandbox = process.env.VESKAR_SANDBOX_URL;
const CASHIER = ["cajero@demo.veskar.mx", "Cajero2026"];
const OWNER = ["dueno@demo.veskar.mx", "Esperanza2026"];

describe("selling at the counter", { skip: sandbox ? false : "VESKAR_SANDBOX_URL is not set" }, () => {
  let session;
  let app;
  let sale;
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
    app = new App(session.driver);
    await app.startSignedOut();
    await app.signInToShell(...CASHIER);
    sale = await app.openSale();
    await sale.waitUntilReady();
  });
  beforeEach(async () => sale.emptyCart());
  after(async () => {
    if (!(await serviceUp())) await startService();
    // The suites that follow start from the sign-in screen with an empty vault.
    if (app) await app.shell.signOut().catch(() => undefined);
    await session?.close();
  });

  it("scans two codes, changes a quantity and takes cash with change; the service holds one sale", async () => {
    const { driver } = session;
    const before = await completedCount();
    await sale.scan(codes.milk);
    await sale.scan(codes.rice);
    await sale.scan(codes.milk);
    await sale.waitForLines(2);
    // The third scan resolves after the second line appeared.
    await until(driver, async () => /^2(\.0+)?$/.test((await sale.lines())[0].quantity), "the first line's quantity to reach 2");
    const lines = await sale.lines();
    assert.equal(lines.length, 2);
    assert.match(lines[0].quantity, /^2(\.0+)?$/, "the same code twice is one line of two");

    await sale.setQuantity(2, "3");
    await sale.waitChargeReady();
    await settledScreenshot(driver, "sale-cart");

    const checkout = await sale.openCheckout();
    await checkout.setReceived(1, "500");
    await checkout.waitForText("Cambio");
    await settledScreenshot(driver, "sale-checkout-cash");
    const { folio, ticket } = await checkout.completeAndSeeTicket();
    assert.match(ticket, /Efectivo: .*Recibido .*500/);
    assert.match(ticket, /Cambio/);
    await settledScreenshot(driver, "sale-ticket");
    if (printDir) {
      // The branch's receipt printer prints through the page: an 80 mm strip with the ticket alone.
      const before = pdfs();
      await checkout.ticket.print();
      const file = await nextPdf(before);
      const { pages, widthMm } = pdfPages(file);
      assert.equal(pages, 1);
      assert.ok(widthMm > 70 && widthMm < 81, `width ${widthMm} mm`);
      const text = pdfText(file);
      assert.match(text, new RegExp(`Folio ${folio}`));
      assert.doesNotMatch(text, /Carrito actual|Favoritos/, "only the ticket is printed");
      pdfImage(file, "sale-ticket-print");
    }
    await checkout.ticket.close();

    assert.equal(await completedCount(), before + 1);
    assert.ok((await service.sales("completed")).some((s) => s.folio === folio));
  });

  it("splits a payment between cash and card", async () => {
    const before = await completedCount();
    await sale.scan(codes.tuna);
    await sale.waitForLines(1);
    const checkout = await sale.openCheckout();
    const total = await checkout.amountField(1).value();
    await checkout.setAmount(1, "10");
    await checkout.setReceived(1, "10");
    await checkout.addPaymentMethod();
    assert.equal(Number(await checkout.amountField(2).value()), Number(total) - 10, "the card row takes what remains");
    const { ticket } = await checkout.completeAndSeeTicket();
    assert.match(ticket, /Efectivo: /);
    assert.match(ticket, /Tarjeta: /);
    await checkout.ticket.close();
    assert.equal(await completedCount(), before + 1);
  });

  it("holds a sale, resumes it and completes it", async () => {
    const heldBefore = (await service.sales("held")).length;
    await sale.scan(codes.rice);
    await sale.waitForLines(1);
    await sale.waitChargeReady();
    await sale.hold();
    assert.equal((await service.sales("held")).length, heldBefore + 1);

    const held = await sale.openHeldSales();
    assert.ok((await held.heldCount()) > 0, "no held sale listed");
    await held.resumeFirst();
    await sale.waitForLines(1);
    const completedBefore = await completedCount();
    const checkout = await sale.openCheckout();
    await checkout.completeAndSeeTicket();
    await checkout.ticket.close();
    assert.equal(await completedCount(), completedBefore + 1);
    assert.equal((await service.sales("held")).length, heldBefore);
  });

  it("keeps a card completion whose reply was lost, refuses to close meanwhile, and retries the same sale", async () => {
    const { driver } = session;
    const before = await completedCount();
    await sale.scan(codes.milk);
    await sale.waitForLines(1);
    const checkout = await sale.openCheckout();
    // By card: a sale this machine cannot keep offline stays unconfirmed.
    await checkout.chooseMethod(1, "Tarjeta");
    // The service commits the sale and the reply never arrives.
    await armFault("drop_reply", "POST", service.path("/sales/complete"));
    await checkout.complete();
    await checkout.waitForRetry();
    assert.ok(await checkout.shows("No pudimos confirmar el resultado. Reintenta esta misma venta; no vuelvas a cobrar al cliente."));
    await settledScreenshot(driver, "sale-unconfirmed");

    // Closing the window now is refused with an explanation.
    execFileSync(path.join(buildDir, "veskar_wm_close"), ["VESKAR"]);
    const alert = await driver.wait(
      () =>
        driver
          .switchTo()
          .alert()
          .catch(() => null),
      10000,
    );
    assert.match(await alert.getText(), /Espera a confirmar el resultado de la venta antes de cerrar VESKAR/);
    await alert.accept();

    await checkout.retrySameSale();
    await checkout.ticket.waitUntilShown();
    await checkout.ticket.close();
    assert.equal(await completedCount(), before + 1, "the retry is the same sale, not a second one");
  });

  it("sells cash-only without the service and replays the sale once it returns", async () => {
    const { driver } = session;
    const before = await completedCount();
    // A price the screen verified while online serves the same cart offline.
    await sale.scan(codes.tuna);
    await sale.waitForLines(1);
    await sale.waitChargeReady();
    await stopService();
    const checkout = await sale.openCheckout();
    await checkout.complete();
    const receipt = await checkout.receipt.waitUntilShown();
    assert.match(receipt, /Referencia local: [0-9a-f-]{36}/);
    await app.shell.waitForSync("Sin conexión", 15000);
    await settledScreenshot(driver, "sale-offline-receipt");
    await checkout.receipt.close();

    await startService();
    await app.shell.waitForSync("Actualizado", 90000);
    const deadline = Date.now() + 20000;
    while ((await completedCount()) !== before + 1 && Date.now() < deadline) await new Promise((r) => setTimeout(r, 500));
    assert.equal(await completedCount(), before + 1, "the offline sale reached the service exactly once");
  });

  it("a cash sale made online, then the same cart offline: the kept sale is recorded once, without a conflict", async () => {
    const { driver } = session;
    const before = await completedCount();
    await sale.scan(codes.milk);
    await sale.waitForLines(1);
    await sale.waitChargeReady();
    let checkout = await sale.openCheckout();
    await checkout.completeAndSeeTicket();
    await checkout.ticket.close();
    assert.equal(await completedCount(), before + 1);

    // The first sale lowered the stock; the quote kept for this cart is older, and still the price the customer pays.
    await stopService();
    await sale.scan(codes.milk);
    await sale.waitForLines(1);
    await sale.waitChargeReady();
    checkout = await sale.openCheckout();
    await checkout.complete();
    assert.match(await checkout.receipt.waitUntilShown(), /Referencia local: [0-9a-f-]{36}/);
    await checkout.receipt.close();

    await startService();
    await app.shell.waitForSync("Actualizado", 90000);
    const deadline = Date.now() + 20000;
    while ((await completedCount()) !== before + 2 && Date.now() < deadline) await new Promise((r) => setTimeout(r, 500));
    assert.equal(await completedCount(), before + 2, "both sales reached the service, the kept one exactly once");
    assert.doesNotMatch(await app.shell.headerText(), /Error \/ conflicto/);
    await settledScreenshot(driver, "sale-offline-after-online-replayed");
  });
});
