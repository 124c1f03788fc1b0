// Reading labels with the camera on the real window: the camera is a canvas
// stream showing a generated label, the frames go through the host's own
// reader, and a read becomes one cart line. A UPC-E label held sideways (the
// small packages carry UPC-E), an EAN-13 label upside down, a shelf with no
// label that reads nothing, "Escanear otro código" taking the same code again,
// and the same dialog lent to the inventory search.
import assert from "node:assert/strict";
import { after, before, beforeEach, describe, it } from "node:test";
import { openWindow } from "../lib/session.js";
import { serviceSession } from "../lib/service.js";
import { App, bothThemes } from "../lib/pages/index.js";
import { CameraDialog, barsOf, camerasOpened, installFakeCamera, showLabel } from "../lib/pages/camera.js";

const sandbox = process.env.VESKAR_SANDBOX_URL;
const OWNER = ["dueno@demo.veskar.mx", "Esperanza2026"];
const GUM = { name: "Chicle de menta 10 piezas", upcE: "01234565" };

/** A product that carries a UPC-E code, created once through the service. */
async function ensureGum(service) {
  const query = new URLSearchParams({ branchId: service.branch.id, query: GUM.upcE, limit: "5" });
  if ((await service.call("GET", `/pos/lookup?${query}`)).data.some((row) => row.exactCodeMatch)) return;
  const rows = (reply) => (Array.isArray(reply) ? reply : reply.data);
  const unit = rows(await service.call("GET", "/units")).find((u) => u.code === "H87");
  const priceList = rows(await service.call("GET", "/price-lists")).find((p) => p.isDefault);
  await service.call("POST", "/products", {
    name: GUM.name,
    unitId: unit.id,
    productType: "simple",
    trackInventory: false,
    codes: [{ codeType: "upc", code: GUM.upcE, isPrimary: true }],
    prices: [{ priceListId: priceList.id, amount: "14.50" }],
  });
}

describe("reading labels with the camera", { skip: sandbox ? false : "VESKAR_SANDBOX_URL is not set" }, () => {
  let session;
  let app;
  let sale;
  let camera;
  let milk;

  before(async () => {
    const service = await serviceSession(...OWNER);
    await service.ensureOpenShift();
    await ensureGum(service);
    milk = await service.codeOf("Leche entera 1 L");
    session = await openWindow();
    app = new App(session.driver);
    await app.startSignedOut();
    // The owner both sells and keeps the inventory.
    await app.signInToShell(...OWNER);
    sale = await app.openSale();
    await sale.waitUntilReady();
    await installFakeCamera(session.driver);
    camera = new CameraDialog(session.driver);
  });
  beforeEach(async () => {
    await showLabel(session.driver, null);
    await sale.emptyCart();
  });
  after(async () => {
    // The suites that follow start from the sign-in screen, with nothing left in the cart.
    await sale?.emptyCart().catch(() => undefined);
    if (app) await app.shell.signOut().catch(() => undefined);
    await session?.close();
  });

  it("reads a UPC-E label held sideways and adds its product once", async () => {
    const { driver } = session;
    await camera.open();
    await camera.waitForStatus("Apunta al código de barras de la etiqueta.");
    await bothThemes(driver, "camera-aiming");
    await showLabel(driver, barsOf(GUM.upcE, "UPCE"), 90);
    await camera.waitForStatus(/^Producto encontrado ✓ · Chicle de menta/);
    await bothThemes(driver, "camera-found");
    await camera.close();
    await sale.waitForLines(1);
    const lines = await sale.lines();
    assert.match(lines[0].name, /Chicle de menta/);
    assert.match(lines[0].quantity, /^1(\.0+)?$/);
    const asked = await driver.executeScript("return window.__fakeCamera.asked.at(-1)");
    assert.deepEqual(asked.video.width, { ideal: 1280 });
  });

  it("reads nothing on a shelf without a label, then an EAN-13 upside down, and the same code again after «Escanear otro código»", async () => {
    const { driver } = session;
    await camera.open();
    await camera.waitForStatus("Apunta al código de barras de la etiqueta.");
    // Several frames of an empty shelf: nothing is looked up.
    await driver.sleep(1500);
    assert.equal(await camera.status(), "Apunta al código de barras de la etiqueta.");
    await showLabel(driver, barsOf(milk, "EAN13"), 180);
    await camera.waitForStatus(/^Producto encontrado ✓ · Leche entera 1 L/);
    await camera.scanAnother();
    await camera.waitForStatus(/^Producto encontrado ✓ · Leche entera 1 L/);
    await camera.close();
    await sale.waitForLines(1);
    assert.match((await sale.lines())[0].quantity, /^2(\.0+)?$/);
    // Each session turned its camera off: the one that read, and the one after "Escanear otro código".
    assert.deepEqual(await camerasOpened(driver), { opened: 3, allOff: true });
  });

  it("finds a product on the inventory screen by a label turned the other way round", async () => {
    const { driver } = session;
    await app.shell.openModule("Stock");
    await app.screen.heading("Inventario", { level: 1 }).waitFor({ timeoutMs: 15000 });
    await camera.open("Escanear con cámara");
    await camera.waitForStatus("Apunta al código de barras de la etiqueta.");
    await showLabel(driver, barsOf(milk, "EAN13"), 270);
    await camera.waitForStatus("Producto encontrado ✓ · Elige Ajustar stock para registrar un movimiento.");
    await bothThemes(driver, "camera-inventory-found");
    await camera.close();
    assert.deepEqual(await camerasOpened(driver), { opened: 4, allOff: true });
    await app.openSale();
  });
});
