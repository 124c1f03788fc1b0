// Invoicing in the real window: the owner configures the issuer, gives a
// customer a receiver profile, sells to them and invoices the sale from its
// ticket; the XML and the PDF are saved and read back, the CFDI is cancelled
// with reason 02; a forced stamping failure then "Reintentar" issues it once.
import assert from "node:assert/strict";
import { existsSync, readFileSync, statSync } from "node:fs";
import path from "node:path";
import { after, before, describe, it } from "node:test";
import { until } from "../lib/locate.js";
import { pdfPages, pdfText } from "../lib/pdf.js";
import { App, settledScreenshot } from "../lib/pages/index.js";
import { CustomersScreen } from "../lib/pages/customers.js";
import { CheckoutDialog } from "../lib/pages/checkout.js";
import { FiscalSettingsTab, ReceiverDialog, TicketInvoice } from "../lib/pages/fiscal.js";
import { serviceSession } from "../lib/service.js";
import { openWindow } from "../lib/session.js";

const sandbox = process.env.VESKAR_SANDBOX_URL;
const downloads = process.env.VESKAR_DOWNLOAD_DIR;
const OWNER = ["dueno@demo.veskar.mx", "Esperanza2026"];
const CUSTOMER = "María González";
const cents = (text) => Math.round(Number(text) * 100);

describe("invoicing a sale from its ticket", { skip: sandbox ? false : "VESKAR_SANDBOX_URL is not set" }, () => {
  let session;
  let app;
  let service;
  let invoice;

  /** Sells the product to the customer at the counter; answers the sale as the service holds it. */
  const sellToCustomer = async (product) => {
    const sale = await app.openSale();
    await sale.waitUntilReady();
    await sale.emptyCart();
    await sale.scan(await service.codeOf(product));
    await sale.waitForLines(1);
    await sale.chooseCustomer(CUSTOMER);
    const checkout = await sale.openCheckout();
    const { folio } = await checkout.completeAndSeeTicket();
    const query = `/sales?branchId=${service.branch.id}&search=${encodeURIComponent(folio)}&limit=5`;
    const [sold] = (await service.call("GET", query)).data;
    return sold;
  };
  const documentsOf = async (saleId) => (await service.call("GET", `/sales/${saleId}/fiscal-documents`)).data;
  const saved = async (name) => {
    const file = path.join(downloads, name);
    await until(session.driver, async () => existsSync(file) && statSync(file).size > 0, `${name} saved`, { timeoutMs: 15000 });
    return file;
  };

  before(async () => {
    service = await serviceSession(...OWNER);
    await service.ensureOpenShift();
    session = await openWindow();
    app = new App(session.driver);
    invoice = new TicketInvoice(session.driver);
    await app.startSignedOut();
    await app.signInToShell(...OWNER);
  });
  after(async () => {
    if (app) await app.shell.signOut().catch(() => undefined);
    await session?.close();
  });

  it("configures the issuer and the customer's receiver profile", async () => {
    await app.openSettings("Facturación");
    await new FiscalSettingsTab(session.driver).configureIssuer({
      rfc: "eku9003173c9",
      legalName: "Abarrotes La Esperanza",
      regime: "601",
      postalCode: "06600",
    });
    await settledScreenshot(session.driver, "fiscal-settings");
    const config = (await service.call("GET", "/fiscal/config")).data;
    assert.equal(config.rfc, "EKU9003173C9");
    assert.equal(config.legalName, "ABARROTES LA ESPERANZA");
    assert.equal(config.enabled, true);

    const customers = new CustomersScreen(session.driver);
    await app.shell.openModule("Clientes");
    await customers.waitUntilShown();
    await customers.open(CUSTOMER);
    const receiver = new ReceiverDialog(session.driver);
    await receiver.open();
    await settledScreenshot(session.driver, "fiscal-receiver");
    await receiver.save({ rfc: "CACX7605101P8", legalName: "María González", regime: "612", postalCode: "64000", use: "G03" });
    const { data: found } = await service.call("GET", `/customers?search=${encodeURIComponent(CUSTOMER)}&limit=5`);
    const profile = (await service.call("GET", `/customers/${found[0].id}/fiscal`)).data;
    assert.deepEqual(
      [profile.rfc, profile.legalName, profile.taxRegimeCode, profile.fiscalPostalCode, profile.cfdiUseCode],
      ["CACX7605101P8", "MARÍA GONZÁLEZ", "612", "64000", "G03"],
    );
  });

  it("invoices the sale, saves the XML and the PDF, and cancels the CFDI with reason 02", async () => {
    assert.ok(downloads, "VESKAR_DOWNLOAD_DIR is not set: the host has nowhere to save downloads under automation");
    const sold = await sellToCustomer("Refresco Coca-Cola 600 ml");
    await invoice.issue();
    const fiscalUuid = await invoice.waitIssued();
    await settledScreenshot(session.driver, "fiscal-ticket-issued");
    const [doc] = await documentsOf(sold.id);
    assert.equal(doc.fiscalUuid, fiscalUuid);

    await invoice.download("xml");
    const xml = readFileSync(await saved(`cfdi-${doc.id}.xml`), "utf8");
    // The window's own XML parser reads the file as a person's tools would.
    const read = await session.driver.executeScript(
      `const d = new DOMParser().parseFromString(arguments[0], "application/xml");
       const c = d.documentElement;
       return { broken: d.getElementsByTagName("parsererror").length, root: c.localName, total: c.getAttribute("Total"),
                receiver: c.getElementsByTagName("cfdi:Receptor")[0]?.getAttribute("Rfc") };`,
      xml,
    );
    assert.deepEqual(read, { broken: 0, root: "Comprobante", total: read.total, receiver: "CACX7605101P8" });
    assert.equal(cents(read.total), cents(sold.total), "the CFDI names the sale's total");

    await invoice.download("pdf");
    const pdf = await saved(`cfdi-${doc.id}.pdf`);
    assert.equal(pdfPages(pdf).pages, 1);
    assert.ok(pdfText(pdf).replace(/\s+/g, "").includes(fiscalUuid), "the PDF carries the folio fiscal");

    await invoice.cancel();
    await invoice.waitForText("Cancelado");
    await settledScreenshot(session.driver, "fiscal-ticket-cancelled");
    const [cancelled] = await documentsOf(sold.id);
    assert.deepEqual([cancelled.status, cancelled.cancellationReason], ["cancelled", "02"]);
    await new CheckoutDialog(session.driver).ticket.close();
  });

  it("after a forced stamping failure, Reintentar issues the CFDI once", async () => {
    const sold = await sellToCustomer("Agua natural 1 L");
    const armed = await fetch(`${sandbox}/__sandbox/fiscal/fail-next`, {
      method: "POST",
      headers: { "content-type": "application/json" },
      body: "{}",
    });
    assert.equal(armed.status, 200);
    await invoice.issue();
    await invoice.waitForText("falla de demostración");
    await settledScreenshot(session.driver, "fiscal-ticket-failed");
    await invoice.retry();
    const fiscalUuid = await invoice.waitIssued();
    const documents = await documentsOf(sold.id);
    assert.equal(documents.length, 1, "the retry is the same operation, not a second document");
    assert.deepEqual([documents[0].status, documents[0].fiscalUuid], ["issued", fiscalUuid]);
    await new CheckoutDialog(session.driver).ticket.close();
  });
});
