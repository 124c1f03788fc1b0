// The owner's first screen and the branch's activity on the real window:
// after a cash sale at the counter, "Inicio" shows today's figures and the
// open register, and "Consultas" finds the sale by its folio.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { openWindow } from "../lib/session.js";
import { serviceSession } from "../lib/service.js";
import { screen, until } from "../lib/locate.js";
import { App, settledScreenshot } from "../lib/pages/index.js";

const sandbox = process.env.VESKAR_SANDBOX_URL;
const OWNER = ["dueno@demo.veskar.mx", "Esperanza2026"];

describe("home panel and queries", { skip: sandbox ? false : "VESKAR_SANDBOX_URL is not set" }, () => {
  let session;
  let app;
  let service;
  let folio;

  before(async () => {
    service = await serviceSession(...OWNER);
    await service.ensureOpenShift();
    session = await openWindow();
    app = new App(session.driver);
    await app.startSignedOut();
    await app.signInToShell(...OWNER);
    const sale = await app.openSale();
    await sale.waitUntilReady();
    await sale.scan(await service.codeOf("Arroz blanco 1 kg"));
    await sale.waitForLines(1);
    await sale.waitChargeReady();
    const checkout = await sale.openCheckout();
    await checkout.setReceived(1, "500");
    ({ folio } = await checkout.completeAndSeeTicket());
    await checkout.ticket.close();
  });
  after(async () => {
    if (app) await app.shell.signOut().catch(() => undefined);
    await session?.close();
  });

  it("Inicio greets the branch, sums up today's sales and names the open register", async () => {
    await app.shell.openModule("Inicio");
    const page = screen(session.driver);
    await page.heading(/^Buen(os|as) (días|tardes|noches) Sucursal /).waitFor({ timeoutMs: 15000 });
    const today = page.role("region", "Hoy en tu sucursal");
    await today.waitFor({ timeoutMs: 20000 });
    await until(session.driver, async () => /MXN [\d,]+\.\d{2}/.test(await today.readText()), "today's net sales in money");
    const tickets = /Tickets\s*([\d,]+)/.exec(await today.readText());
    assert.ok(tickets && Number(tickets[1].replace(/,/g, "")) >= 1, "today counts the counter's ticket");
    const attention = page.role("region", "Para revisar");
    await until(session.driver, async () => (await attention.readText()).includes("Caja abierta"), "the open register under Para revisar");
    await settledScreenshot(session.driver, "home-panel");
  });

  it("Consultas finds the sale by its folio", async () => {
    await app.shell.openModule("Consultas");
    const page = screen(session.driver);
    await page.heading("Consultas").waitFor({ timeoutMs: 15000 });
    await page.field("Buscar movimientos").fill(folio);
    const table = page.role("table");
    await until(
      session.driver,
      async () => (await table.exists()) && (await table.readText()).includes(folio),
      `the sale ${folio} in the list`,
    );
    assert.match(await table.readText(), /Completada/);
    await settledScreenshot(session.driver, "queries-sale-by-folio");
  });
});
