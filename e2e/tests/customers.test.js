// The customer directory on the real window against the stand-in service: a
// customer pays part of the credit balance in cash at "Registrar abono"; the
// first request commits but its reply is lost, the retry carries the same
// operation, and the balance drops once.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { openWindow } from "../lib/session.js";
import { armFault, serviceSession } from "../lib/service.js";
import { App, settledScreenshot } from "../lib/pages/index.js";
import { CustomersScreen } from "../lib/pages/customers.js";

const sandbox = process.env.VESKAR_SANDBOX_URL;
const OWNER = ["dueno@demo.veskar.mx", "Esperanza2026"];
const NAME = "Fonda La Güera";
const money = (amount) => new Intl.NumberFormat("es-MX", { style: "currency", currency: "MXN" }).format(amount);

describe("customer credit payments", { skip: sandbox ? false : "VESKAR_SANDBOX_URL is not set" }, () => {
  let session;
  let app;
  let service;
  let customers;
  const customer = async () =>
    (await service.call("GET", `/customers?search=${encodeURIComponent(NAME)}&limit=5`)).data.find((c) => c.name === NAME);

  before(async () => {
    service = await serviceSession(...OWNER);
    // Cash paid on credit lands in the register's open shift.
    await service.ensureOpenShift();
    session = await openWindow();
    app = new App(session.driver);
    customers = new CustomersScreen(session.driver);
    await app.startSignedOut();
    await app.signInToShell(...OWNER);
  });
  after(async () => {
    if (app) await app.shell.signOut().catch(() => undefined);
    await session?.close();
  });

  it("pays part of the balance in cash; a retry after a lost reply pays once", async () => {
    const start = await customer();
    assert.ok(start, `no seeded customer "${NAME}"`);
    const owed = Number(start.currentBalance);
    assert.ok(owed > 150, `"${NAME}" owes ${start.currentBalance}; the story needs more than 150`);

    await app.shell.openModule("Clientes");
    await customers.waitUntilShown();
    await customers.open(NAME);
    assert.equal(await customers.balanceText(), `${money(owed)} pendiente`);

    await customers.startPayment();
    // The service records the payment and the reply never arrives.
    await armFault("drop_reply", "POST", service.path(`/customers/${start.id}/payments`));
    await customers.submitPayment({ amount: "150", method: "Efectivo", reference: "E2E abono" });
    assert.match(await customers.paymentError(), /\S/);
    await settledScreenshot(session.driver, "customers-payment-unanswered");

    await customers.retryPayment();
    await customers.waitPaymentDone();
    await app.screen.waitForText(`${money(owed - 150)} pendiente`, { timeoutMs: 15000 });
    await settledScreenshot(session.driver, "customers-paid");

    const end = await customer();
    assert.equal(Number(end.currentBalance), owed - 150, "the retry is the same payment, not a second one");
  });
});
