// Purchases on the real window against the stand-in service: the owner orders
// 24 yogurts from a supplier, prints the order, receives 12 into a lot with its
// expiry, receives the other 12 after the first attempt's reply is lost (the
// stock rises by them once), pays half in cash from the open shift and finds
// the rest under "Cuentas por pagar".
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { openWindow } from "../lib/session.js";
import { armFault, serviceSession } from "../lib/service.js";
import { nextPdf, pdfImage, pdfs, pdfText, printDir } from "../lib/pdf.js";
import { App, bothThemes, settledScreenshot } from "../lib/pages/index.js";
import { PurchasesScreen } from "../lib/pages/purchases.js";

const sandbox = process.env.VESKAR_SANDBOX_URL;
const OWNER = ["dueno@demo.veskar.mx", "Esperanza2026"];
const PRODUCT = "Yogurt bebible fresa 250 g";
const SUPPLIER = "PRV-0002 · Lácteos del Bajío";

describe("buying, receiving and paying a supplier", { skip: sandbox && printDir ? false : "the e2e harness is not running" }, () => {
  let session;
  let app;
  let service;
  let purchases;
  let variantId;
  let warehouseId;

  const stock = async () => {
    const reply = await service.call("GET", `/inventory?variantId=${variantId}&warehouseId=${warehouseId}`);
    return Number(reply.data[0].quantity);
  };
  const expectedCash = async () => {
    const [register] = await service.registers();
    return Number((await service.call("GET", `/cash/current?registerId=${register.id}`)).summary.expectedCash);
  };

  before(async () => {
    service = await serviceSession(...OWNER);
    await service.ensureOpenShift();
    const warehouses = await service.call("GET", "/warehouses");
    warehouseId = (Array.isArray(warehouses) ? warehouses : warehouses.data).find((w) => w.name === "Bodega Centro").id;
    const lots = await service.call("GET", `/inventory/lots?limit=100&warehouseId=${warehouseId}`);
    variantId = lots.data.find((l) => l.productName === PRODUCT).variantId;
    session = await openWindow();
    app = new App(session.driver);
    purchases = new PurchasesScreen(session.driver);
    await app.startSignedOut();
    await app.signInToShell(...OWNER);
  });
  after(async () => {
    if (app) await app.shell.signOut().catch(() => undefined);
    await session?.close();
  });

  it("orders, prints, receives in two lots after a lost reply, pays half in cash and keeps the rest payable", async () => {
    const { driver } = session;
    const stockBefore = await stock();
    await app.shell.openModule("Compras");
    await purchases.waitUntilShown();
    await bothThemes(driver, "purchases-list");

    await purchases.startOrder({ supplier: SUPPLIER, product: `${PRODUCT} · Única`, quantity: 24, unitCost: "9.50" });
    await settledScreenshot(driver, "purchases-new-order");
    const folio = await purchases.placeOrder();
    await bothThemes(driver, "purchases-order");
    const placed = (await service.call("GET", "/purchases?limit=100")).data.find((p) => p.folio === folio);
    assert.equal(placed.status, "ordered");

    const printed = pdfs();
    await purchases.print();
    const pdf = await nextPdf(printed);
    pdfImage(pdf, "purchases-order-pdf");
    const text = pdfText(pdf);
    assert.match(text, new RegExp(`Orden de compra OC-${folio}`, "i"));
    assert.match(text, /Yogurt bebible fresa 250 g/);
    assert.doesNotMatch(text, /Recibir mercancía|Actualizar/);

    await purchases.startReceipt(PRODUCT, 12, "YOG-E2E-1:12:2031-03-31");
    await settledScreenshot(driver, "purchases-receive");
    await purchases.confirmReceipt();
    await purchases.receiptDone();
    await purchases.order.waitForText("Recepción parcial");
    assert.equal(await stock(), stockBefore + 12);
    const lots = await service.call("GET", `/inventory/lots?limit=100&variantId=${variantId}&warehouseId=${warehouseId}`);
    const lot = lots.data.find((l) => l.lotCode === "YOG-E2E-1");
    assert.ok(lot, "the received lot is not listed");
    assert.equal(lot.quantity, "12.0000");
    assert.equal(lot.expirationDate, "2031-03-31");

    // The service takes the second receipt but its reply never arrives; the retry is the same receipt.
    await armFault("drop_reply", "POST", service.path(`/purchases/${placed.id}/receipts`));
    await purchases.startReceipt(PRODUCT, 12, "YOG-E2E-2:12");
    await purchases.confirmReceipt();
    await purchases.receiveDialog.waitForText("No fue posible recibir la mercancía.", { timeoutMs: 30000 });
    await settledScreenshot(driver, "purchases-receive-lost");
    await purchases.confirmReceipt();
    await purchases.receiptDone();
    await purchases.order.waitForText("Recibida");
    assert.equal(await stock(), stockBefore + 24);
    const received = await service.call("GET", `/purchases/${placed.id}`);
    assert.equal(received.receipts.length, 2);
    assert.equal(received.lines[0].quantityReceived, "24.0000");

    const cashBefore = await expectedCash();
    await purchases.startPayment("114");
    await settledScreenshot(driver, "purchases-pay");
    await purchases.confirmPayment();
    await purchases.order.waitForText("Efectivo");
    assert.equal(await expectedCash(), cashBefore - 114);

    await purchases.openTab("Cuentas por pagar");
    const row = await purchases.payableRow(folio, "$114.00 pendiente");
    assert.match(row, /Recibida/);
    await bothThemes(driver, "purchases-payables");

    // The supplier's statement shows the charge of the goods and the cash payment, and prints alone.
    await purchases.openTab("Proveedores");
    await purchases.openSupplier("Lácteos del Bajío");
    await purchases.page.role("region", "Estado de cuenta").waitForText(`OC-${folio} · Pago`, { timeoutMs: 15000 });
    await bothThemes(driver, "purchases-supplier");
    const before = pdfs();
    await purchases.printStatement();
    const statement = pdfText(await nextPdf(before));
    assert.match(statement, new RegExp(`OC-${folio} · Cargo`));
    assert.match(statement, new RegExp(`OC-${folio} · Pago`));
    assert.doesNotMatch(statement, /Referencias de producto/);
  });
});
