// The customer directory on the real window against the stand-in service: a
// customer pays part of the credit balance in cash at "Registrar abono"; the
// first request commits but its reply is lost, the retry carries the same
// operation, and the balance drops once. A sale on credit at the counter paid
// down in cash moves the register's expected cash; the printed card's barcode
// reads the customer code.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import path from "node:path";
import { after, before, describe, it } from "node:test";
import { openWindow, screenshotDir } from "../lib/session.js";
import { nextPdf, pdfPages, pdfs, pdfText, printDir } from "../lib/pdf.js";
import { armFault, serviceSession } from "../lib/service.js";
import { App, settledScreenshot } from "../lib/pages/index.js";
import { CustomersScreen } from "../lib/pages/customers.js";

const sandbox = process.env.VESKAR_SANDBOX_URL;
const OWNER = ["dueno@demo.veskar.mx", "Esperanza2026"];
const NAME = "Fonda La Güera";
const money = (amount) => new Intl.NumberFormat("es-MX", { style: "currency", currency: "MXN" }).format(amount);
const cents = (text) => Math.round(Number(text) * 100);

describe("customer credit payments", { skip: sandbox ? false : "VESKAR_SANDBOX_URL is not set" }, () => {
  let session;
  let app;
  let service;
  let customers;
  const customerNamed = async (name) =>
    (await service.call("GET", `/customers?search=${encodeURIComponent(name)}&limit=5`)).data.find((c) => c.name === name);
  const customer = () => customerNamed(NAME);
  let register;

  before(async () => {
    service = await serviceSession(...OWNER);
    // Cash paid on credit lands in the register's open shift.
    const shift = await service.ensureOpenShift();
    [register] = (await service.registers()).filter((r) => r.id === shift.registerId);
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
    await customers.waitForBalance(`${money(owed)} pendiente`);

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
  it("sells on credit at the counter; a cash payment naming the open register adds exactly its amount to that shift", async () => {
    const name = "Cocina Económica Doña Mary";
    const expectedCash = async () => cents((await service.call("GET", `/cash/current?registerId=${register.id}`)).summary.expectedCash);
    const start = await customerNamed(name);
    assert.ok(start?.creditEnabled, `no seeded customer "${name}" with credit`);

    const sale = await app.openSale();
    await sale.waitUntilReady();
    await sale.emptyCart();
    await sale.scan(await service.codeOf("Arroz blanco 1 kg"));
    await sale.waitForLines(1);
    await sale.chooseCustomer(name);
    const checkout = await sale.openCheckout();
    await checkout.chooseMethod(1, "Crédito cliente");
    const { folio } = await checkout.completeAndSeeTicket();
    await checkout.ticket.close();
    const [sold] = (await service.call("GET", `/sales?branchId=${service.branch.id}&search=${encodeURIComponent(folio)}&limit=5`)).data;
    const owed = cents(start.currentBalance) + cents(sold.total);
    assert.equal(cents((await customerNamed(name)).currentBalance), owed, "the sale is charged to the customer's credit");

    const cashBefore = await expectedCash();
    await app.shell.openModule("Clientes");
    await customers.waitUntilShown();
    await customers.open(name);
    await customers.waitForBalance(`${money(owed / 100)} pendiente`);
    await customers.startPayment();
    await customers.submitPayment({ amount: "75.50", method: "Efectivo", register: register.name });
    await customers.waitPaymentDone();
    await app.screen.waitForText(`${money((owed - 7550) / 100)} pendiente`, { timeoutMs: 15000 });

    assert.equal(cents((await customerNamed(name)).currentBalance), owed - 7550, "the balance drops once");
    assert.equal((await expectedCash()) - cashBefore, 7550, `${register.name}'s expected cash grows by the payment`);
  });

  it(
    "prints the customer card alone, and its Code 128 reads the customer code",
    { skip: printDir ? false : "VESKAR_PRINT_DIR is not set" },
    async () => {
      const name = "María González";
      const { customerCode } = await customerNamed(name);
      await app.shell.openModule("Clientes");
      await customers.waitUntilShown();
      await customers.open(name);
      await settledScreenshot(session.driver, "customers-card");

      const before = pdfs();
      await customers.printCard();
      const file = await nextPdf(before);
      assert.equal(pdfPages(file).pages, 1);
      const text = pdfText(file);
      assert.equal(text.split(customerCode).length - 1, 1, `one card, one code:\n${text}`);
      assert.match(text, /Cliente frecuente/);
      assert.doesNotMatch(text, /Total comprado|Compras recientes|Registrar abono/, "only the card is printed");

      // Rendered at a printer's resolution, the bars are read the way a scanner at the counter would read them.
      const image = path.join(screenshotDir, "customers-card-print");
      execFileSync("pdftoppm", ["-png", "-r", "300", "-singlefile", file, image]);
      const decoded = execFileSync("zbarimg", ["--quiet", `${image}.png`], { encoding: "utf8" })
        .trim()
        .split("\n");
      assert.deepEqual(decoded, [`CODE-128:${customerCode}`]);
    },
  );
});
