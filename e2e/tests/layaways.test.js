// Layaways on the real window against the stand-in service, worked by the
// cashier: goods reserved with a cash deposit at Caja 1, paid off on a second
// visit and delivered as one sale with a folio; the held goods become sold goods.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { openWindow } from "../lib/session.js";
import { serviceSession } from "../lib/service.js";
import { App, settledScreenshot } from "../lib/pages/index.js";
import { LayawaysScreen } from "../lib/pages/layaways.js";

const sandbox = process.env.VESKAR_SANDBOX_URL;
const OWNER = ["dueno@demo.veskar.mx", "Esperanza2026"];
const CASHIER = ["cajero@demo.veskar.mx", "Cajero2026"];
const CUSTOMER = "Ernesto Salinas";
const PRODUCT = "Avena 400 g";
const cents = (text) => Math.round(Number(text) * 100);

/** A calendar day `days` from today, as a date field holds it. */
function dayFromToday(days) {
  const d = new Date();
  d.setDate(d.getDate() + days);
  return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, "0")}-${String(d.getDate()).padStart(2, "0")}`;
}

describe("layaways", { skip: sandbox ? false : "VESKAR_SANDBOX_URL is not set" }, () => {
  let session;
  let app;
  let service;
  let layaways;
  let register;

  /** On hand and free to sell of the product in the branch's default warehouse, in hundredths. */
  const shelf = async () => {
    const query = new URLSearchParams({ branchId: service.branch.id, query: PRODUCT, limit: "5" });
    const row = (await service.call("GET", `/pos/lookup?${query}`)).data.find((r) => r.productName === PRODUCT);
    return { onHand: cents(row.stock), free: cents(row.availableQuantity) };
  };
  const expectedCash = async () => cents((await service.call("GET", `/cash/current?registerId=${register.id}`)).summary.expectedCash);
  const layawayNumbered = async (number) =>
    (await service.call("GET", `/layaways?branchId=${service.branch.id}`)).data.find((l) => l.layawayNumber === number);

  before(async () => {
    service = await serviceSession(...OWNER);
    // Cash instalments land in the open shift of the layaway's register.
    const shift = await service.ensureOpenShift();
    [register] = (await service.registers()).filter((r) => r.id === shift.registerId);
    session = await openWindow();
    app = new App(session.driver);
    layaways = new LayawaysScreen(session.driver);
    await app.startSignedOut();
    await app.signInToShell(...CASHIER);
  });
  after(async () => {
    // The suites that follow start from the sign-in screen with an empty vault.
    if (app) await app.shell.signOut().catch(() => undefined);
    await session?.close();
  });

  it("the cashier lists the branch's open layaways, the overdue one with its passed date", async () => {
    await app.shell.openModule("Apartados");
    await layaways.waitUntilShown();
    const rows = await layaways.rows();
    const byCustomer = new Map(rows.map((cells) => [cells[1], cells]));
    for (const name of ["José Ramírez", "María González", "Tienda Don Pepe"]) assert.ok(byCustomer.has(name), `no layaway of ${name}`);
    const overdue = (await service.call("GET", `/layaways?branchId=${service.branch.id}&status=active`)).data.find(
      (l) => l.customerNameSnapshot === "Tienda Don Pepe",
    );
    assert.ok(new Date(overdue.dueDate) < new Date(), "the seeded overdue layaway is past its date");
    assert.equal(byCustomer.get("Tienda Don Pepe")[6], new Date(overdue.dueDate).toLocaleDateString("es-MX"));
    await settledScreenshot(session.driver, "layaways-list");
  });

  it("reserves with a cash deposit, is paid off on a second visit and becomes one sale with a folio", async () => {
    const { driver } = session;
    const shelfBefore = await shelf();
    const cashBefore = await expectedCash();

    await layaways.startNew();
    await layaways.chooseCustomer(CUSTOMER);
    await layaways.addProduct(PRODUCT, 2);
    await layaways.pickDay("Fecha límite", dayFromToday(20));
    await layaways.setDeposit("20", "Efectivo");
    const number = await layaways.create();
    await layaways.waitForStatus("Activo");
    await settledScreenshot(driver, "layaways-detail-active");

    const made = await layawayNumbered(number);
    assert.equal(made.customerNameSnapshot, CUSTOMER);
    assert.equal(cents(made.paidAmount), 2000);
    assert.equal((await expectedCash()) - cashBefore, 2000, "the deposit is cash of Caja 1's shift");
    assert.deepEqual(await shelf(), { onHand: shelfBefore.onHand, free: shelfBefore.free - 200 }, "two held, none sold");

    // The second visit: the rest, in cash at Caja 1.
    const rest = (cents(made.pendingBalance) / 100).toFixed(2);
    await layaways.pay({ amount: rest, register: register.name });
    await layaways.waitForStatus("Pagado");
    assert.equal((await expectedCash()) - cashBefore, cents(made.total));

    await layaways.finishSale();
    await layaways.waitForStatus("Finalizado");
    await settledScreenshot(driver, "layaways-detail-completed");

    const done = await layawayNumbered(number);
    assert.match(done.folio ?? "", /\S/, "the delivered layaway names its sale's folio");
    const found = (await service.call("GET", `/sales?branchId=${service.branch.id}&search=${encodeURIComponent(done.folio)}&limit=10`))
      .data;
    assert.deepEqual(
      found.map((s) => [s.id, s.status, cents(s.total)]),
      [[done.saleId, "completed", cents(made.total)]],
      "exactly one sale for the layaway",
    );
    assert.deepEqual(await shelf(), { onHand: shelfBefore.onHand - 200, free: shelfBefore.free - 200 }, "the held goods were sold");
    assert.equal((await expectedCash()) - cashBefore, cents(made.total), "delivery takes no more cash");
  });
});
