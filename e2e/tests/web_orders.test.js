// Web-shop orders on the real window against the stand-in service: an order placed in the
// demo shop appears in "Pedidos web" within one refresh, is accepted, made ready and charged
// at Caja 1 in cash with change; the handoff's reply is dropped once and the retry sends the
// same body, so the service holds exactly one sale for the order. Then the shop's web address
// is typed as a name with accents in "Configuración", saved in its normal form, and the
// collections tab lists the storefront's collections; a product of the catalog gets a new collection
// from its picker.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { openWindow } from "../lib/session.js";
import { armFault, serviceSession } from "../lib/service.js";
import { placeWebOrder } from "../lib/storefront.js";
import { App, bothThemes, settledScreenshot } from "../lib/pages/index.js";
import { CatalogScreen } from "../lib/pages/catalog.js";
import { ProductShopTab, ShopSettingsTabs, WebOrdersScreen } from "../lib/pages/webOrders.js";

const sandbox = process.env.VESKAR_SANDBOX_URL;
const OWNER = ["dueno@demo.veskar.mx", "Esperanza2026"];
const SHOP = "abarrotes-la-esperanza";
const PRODUCT = "Aceite vegetal 1 L";

describe("web-shop orders charged at a register", { skip: sandbox ? false : "VESKAR_SANDBOX_URL is not set" }, () => {
  let session;
  let app;
  let service;
  let orders;

  before(async () => {
    service = await serviceSession(...OWNER);
    await service.ensureOpenShift();
    session = await openWindow();
    app = new App(session.driver);
    orders = new WebOrdersScreen(session.driver);
    await app.startSignedOut();
    await app.signInToShell(...OWNER);
  });
  after(async () => {
    if (app) await app.shell.signOut().catch(() => undefined);
    await session?.close();
  });

  it("shows a new web order within one refresh and charges it once at Caja 1 although the first reply is lost", async () => {
    const { driver } = session;
    await app.shell.openModule("Pedidos web");
    await orders.waitUntilShown();
    await bothThemes(driver, "web-orders-list");

    const lookup = new URLSearchParams({ branchId: service.branch.id, query: PRODUCT, limit: "10" });
    const variantId = (await service.call("GET", `/pos/lookup?${lookup}`)).data.find((r) => r.productName === PRODUCT)?.variantId;
    assert.ok(variantId, `no variant of ${PRODUCT}`);
    const placed = await placeWebOrder(SHOP, {
      customerName: "Cliente de Prueba",
      customerPhone: "55 4444 3333",
      lines: [[variantId, "2"]],
    });
    assert.equal(placed.total, "92.0000");

    await orders.waitForOrder(placed.folio);
    await orders.open(placed.folio);
    await orders.step("Aceptar pedido", "Pedido aceptado. Ya está en proceso.");
    await orders.step("Marcar listo para cobrar", "Pedido listo para cobrar.");
    await settledScreenshot(driver, "web-orders-detail");

    await orders.startCharge();
    const caja1 = (await service.registers()).find((r) => r.name === "Caja 1");
    assert.equal(await orders.chosenRegister(), caja1.id);
    assert.equal(Number(await orders.checkout.amountField(1).value()), 92);
    await orders.checkout.setReceived(1, "100");
    await settledScreenshot(driver, "web-orders-charge");

    await armFault("drop_reply", "POST", service.path(`/shop/orders/${placed.id}/handoff`));
    await orders.checkout.complete();
    await orders.checkout.waitForRetry();
    assert.ok(await orders.checkout.shows("No pudimos confirmar el resultado. Reintenta la misma venta; no vuelvas a cobrar al cliente."));
    await settledScreenshot(driver, "web-orders-unconfirmed");
    await orders.checkout.retrySameSale();
    await orders.waitForText(/^Venta .* completada\. El pedido quedó registrado\.$/);
    await settledScreenshot(driver, "web-orders-charged");

    const { data: order } = await service.call("GET", `/shop/orders/${placed.id}`);
    assert.equal(order.status, "fulfilled");
    assert.ok(order.saleId);
    const sale = await service.call("GET", `/sales/${order.saleId}`);
    assert.equal(sale.registerName, "Caja 1");
    assert.equal(sale.total, "92.0000");
    assert.equal(sale.payments.length, 1);
    assert.equal(sale.payments[0].changeAmount, "8.0000");
    const sameFolio = (await service.sales("completed")).filter((s) => s.folio === sale.folio);
    assert.equal(sameFolio.length, 1);
  });

  it("saves the shop's address typed as a name with accents in its normal form", async () => {
    const { driver } = session;
    const tabs = new ShopSettingsTabs(driver);
    await app.openSettings("Tienda en línea");
    await tabs.waitUntilShown();
    await bothThemes(driver, "shop-settings");
    assert.equal(await tabs.typeAddress("Abarrotes Peña & Niño"), "abarrotes-pena-nino");
    assert.ok(await orders.shows("Cambiar la dirección web deja de funcionar en los enlaces que ya compartiste."));
    await tabs.save();
    await settledScreenshot(driver, "shop-settings-saved");
    const { data: saved } = await service.call("GET", "/shop");
    assert.equal(saved.slug, "abarrotes-pena-nino");

    await app.settings.openTab("Colecciones web");
    await tabs.waitForCollection("Despensa");
    await bothThemes(driver, "shop-collections");
    // The demo shop keeps its address for the next suite.
    await service.call("PUT", "/shop", { ...saved, slug: SHOP });
  });

  it("creates a collection from a product's picker in the catalog and adds the product to it", async () => {
    const { driver } = session;
    const catalog = new CatalogScreen(driver);
    await app.shell.openModule("Productos");
    await catalog.waitUntilShown();
    await catalog.filter(PRODUCT);
    await catalog.open(PRODUCT);
    const lookup = new URLSearchParams({ search: PRODUCT });
    const { data: products } = await service.call("GET", `/products?${lookup}`);
    const { data: before } = await service.call("GET", `/shop/products/${products[0].id}`);
    const tab = new ProductShopTab(driver, catalog.detail(PRODUCT));
    await tab.open();
    await tab.createCollection("Cocina");
    await settledScreenshot(driver, "catalog-new-collection");
    const { data: collections } = await service.call("GET", "/shop/collections");
    const cocina = collections.find((c) => c.name === "Cocina");
    assert.ok(cocina, "no collection Cocina in the service");
    const { data: storefront } = await service.call("GET", `/shop/products/${products[0].id}`);
    // The product joins the new collection and keeps the ones it was in.
    assert.deepEqual(storefront.collectionIds, [...before.collectionIds, cocina.id]);
  });
});
