// The inventory on the real window against the stand-in service, signed in as
// the demo owner: a code scanned into the search with a keyboard wedge, five
// units moved between warehouses and seen on both sides, and a blind count of
// three products with one line left blank, completed so that only the two
// counted lines are adjusted; the yogurt's lots with their expiry as the service counts it in
// the business's own day.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { openWindow } from "../lib/session.js";
import { serviceSession } from "../lib/service.js";
import { until } from "../lib/locate.js";
import { App, settledScreenshot } from "../lib/pages/index.js";
import { InventoryScreen } from "../lib/pages/inventory.js";

const sandbox = process.env.VESKAR_SANDBOX_URL;
const OWNER = ["dueno@demo.veskar.mx", "Esperanza2026"];
const COFFEE = "Café soluble 200 g";
const COUNTED = ["Palomitas de maíz 80 g", "Cacahuates japoneses 100 g", "Galletas Emperador chocolate 109 g"];
const units = (text) => Math.round(Number(text) * 10000);

describe("inventory", { skip: sandbox ? false : "VESKAR_SANDBOX_URL is not set" }, () => {
  let session;
  let app;
  let inventory;
  let service;

  before(async () => {
    service = await serviceSession(...OWNER);
    session = await openWindow();
    app = new App(session.driver);
    inventory = new InventoryScreen(session.driver);
    await app.startSignedOut();
    await app.signInToShell(...OWNER);
    await app.shell.openModule("Stock");
    await inventory.waitUntilShown();
  });
  after(async () => {
    if (app) await app.shell.signOut().catch(() => undefined);
    await session?.close();
  });

  it("finds a product by its code read with a keyboard-wedge scanner", async () => {
    const code = await service.codeOf(COFFEE);
    await inventory.scan(code);
    await inventory.lookupMessage("Producto encontrado ✓ · Elige Ajustar stock para registrar un movimiento.");
    const rows = await inventory.waitForRows((all) => all.length > 0 && all.every((r) => r[0] === COFFEE), `only ${COFFEE}`);
    assert.ok(rows.length >= 2, "the product's row in each warehouse");
    await app.shell.dismissNotices();
    await settledScreenshot(session.driver, "inventory-lookup");
  });

  it("transfers 5 units from Bodega Centro to Bodega Norte and shows both sides", async () => {
    const centro = await inventory.available(COFFEE, "Bodega Centro");
    const norte = await inventory.available(COFFEE, "Bodega Norte");
    await inventory.transfer(COFFEE, "Bodega Centro", "Bodega Norte · BOD-NTE", "5");
    await inventory.waitForAvailable(COFFEE, "Bodega Centro", String((units(centro) - 50000) / 10000));
    await inventory.waitForAvailable(COFFEE, "Bodega Norte", String((units(norte) + 50000) / 10000));
    await settledScreenshot(session.driver, "inventory-transfer");
  });

  it("completes a blind count of three products with one line blank, adjusting only the two counted lines", async () => {
    const stockOf = async (name) => {
      const query = new URLSearchParams({ search: name, warehouseId: centro.id, limit: "5" });
      const row = (await service.call("GET", `/inventory?${query}`)).data.find((r) => r.productName === name);
      return row.quantity;
    };
    const warehouses = await service.call("GET", "/warehouses");
    const centro = (Array.isArray(warehouses) ? warehouses : warehouses.data).find((w) => w.code === "BOD-CEN");
    const lookups = await Promise.all(
      COUNTED.map((name) => service.call("GET", `/inventory?${new URLSearchParams({ search: name, warehouseId: centro.id })}`)),
    );
    const variantIds = lookups.map((page, i) => page.data.find((r) => r.productName === COUNTED[i]).variantId);
    const untouched = await stockOf(COUNTED[2]);
    // The screen creates a count of one chosen variant; a count of three comes from the service.
    await service.call("POST", "/inventory/counts", { warehouseId: centro.id, mode: "blind", scopeType: "selected", variantIds });

    await inventory.openAdvanced();
    await inventory.openCountsTab();
    await inventory.openLatestCount();
    await inventory.press("Iniciar");
    await inventory.waitForText("Conteo ciego · En conteo");
    const lines = await inventory.countLines();
    assert.equal(lines.length, 3);
    await inventory.fillCounted(0, "7");
    await inventory.fillCounted(1, "3");
    await inventory.press("Guardar captura");
    await inventory.press("Completar y ajustar");
    await inventory.waitForRows(() => true, "the list");
    await inventory.countLines().then((after) => assert.equal(after.length, 3));
    const until = async (check, what) => {
      for (let i = 0; i < 60; i++) {
        if (await check()) return;
        await new Promise((resolve) => setTimeout(resolve, 250));
      }
      assert.fail(`timed out waiting for ${what}`);
    };
    await until(async () => (await stockOf(COUNTED[0])) === "7.0000", `${COUNTED[0]} at 7`);
    assert.equal(await stockOf(COUNTED[1]), "3.0000");
    assert.equal(await stockOf(COUNTED[2]), untouched, "the blank line keeps its stock");
    await inventory.showCountLines();
    await settledScreenshot(session.driver, "inventory-count");
  });

  it("lists the yogurt's lots in Bodega Centro with the expiry the service gives them", async () => {
    const labels = { expired: "Caducado", expiring_soon: "Próximo a caducar", valid: "Vigente" };
    const { data } = await service.call("GET", "/inventory/lots?limit=100");
    const yogurt = data.filter((lot) => lot.productName === "Yogurt bebible fresa 250 g" && lot.warehouseName === "Bodega Centro");
    assert.deepEqual(
      yogurt.map((lot) => lot.expiryStatus),
      ["expired", "expiring_soon", "valid"],
      "the demo's lots: one past its day, one within 30 days, one later",
    );
    await inventory.openAdvanced();
    await inventory.openLotsTab();
    await inventory.showLots(yogurt[0].warehouseId, yogurt[0].variantId);
    const expected = yogurt.map((lot) => [`${lot.lotCode} · ${lot.productName}`, labels[lot.expiryStatus]]);
    await until(
      session.driver,
      async () => {
        const cards = await inventory.lotCards().catch(() => []);
        return (
          cards.length === expected.length && expected.every(([title, label], i) => cards[i].startsWith(title) && cards[i].includes(label))
        );
      },
      `the lots ${JSON.stringify(expected)}`,
      { timeoutMs: 15000 },
    );
    await settledScreenshot(session.driver, "inventory-lots");
  });
});
