// The catalog on the real window against the stand-in service, signed in as
// the demo owner: a product found by filter, its stock adjusted and the
// movement read back in "Historial"; the catalog exported as a real XLSX
// holding the demo products; a small CSV with one repeated code analysed,
// reviewed and confirmed, and the new product sold at the counter by
// scanning its code.
import assert from "node:assert/strict";
import { existsSync, mkdtempSync, readFileSync, statSync, writeFileSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { after, before, describe, it } from "node:test";
import { strFromU8, unzipSync } from "fflate";
import { until } from "../lib/locate.js";
import { openWindow } from "../lib/session.js";
import { ean13, serviceSession } from "../lib/service.js";
import { App, bothThemes, settledScreenshot } from "../lib/pages/index.js";
import { CatalogScreen } from "../lib/pages/catalog.js";

const sandbox = process.env.VESKAR_SANDBOX_URL;
const OWNER = ["dueno@demo.veskar.mx", "Esperanza2026"];
const PRODUCT = "Mayonesa 390 g";
const units = (text) => Math.round(Number(text) * 10000);

describe("catalog", { skip: sandbox ? false : "VESKAR_SANDBOX_URL is not set" }, () => {
  let session;
  let app;
  let catalog;
  let service;

  before(async () => {
    service = await serviceSession(...OWNER);
    await service.ensureOpenShift();
    session = await openWindow();
    app = new App(session.driver);
    catalog = new CatalogScreen(session.driver);
    await app.startSignedOut();
    await app.signInToShell(...OWNER);
    await app.shell.openModule("Productos");
    await catalog.waitUntilShown();
  });
  after(async () => {
    if (app) await app.shell.signOut().catch(() => undefined);
    await session?.close();
  });

  it("finds a product by filter, adjusts its stock and shows the movement in Historial", async () => {
    await catalog.filter("Mayonesa", "Activos");
    await catalog.waitForRows((names) => names.length === 1 && names[0] === PRODUCT, `only "${PRODUCT}" listed`);
    await catalog.open(PRODUCT);
    const before = await catalog.stockTotal(PRODUCT);
    const after = String((units(before) + 30000) / 10000);
    await bothThemes(session.driver, "catalog-detail");

    await catalog.adjust(PRODUCT, { direction: "Entrada", quantity: "3", note: "Conteo e2e" });
    assert.equal(await catalog.previewLine(), `Movimiento: +3 · Resultante: ${after}`);
    await catalog.register();
    await catalog.waitForStockTotal(PRODUCT, after);

    // The row reads "{variant} · Entrada · {date and time} · {warehouse}" then "+3" and "Saldo {balance}".
    const entry = new RegExp(` · Entrada · .*\\+3Saldo ${after.replace(".", "\\.")}$`);
    const [latest] = await catalog.history(PRODUCT, ([first]) => entry.test(first ?? ""));
    assert.match(latest, entry);
    await settledScreenshot(session.driver, "catalog-history");
  });

  it("exports the catalog as a valid XLSX holding the demo products", async () => {
    const downloads = process.env.VESKAR_DOWNLOAD_DIR;
    assert.ok(downloads, "VESKAR_DOWNLOAD_DIR is not set: the host has nowhere to save downloads under automation");
    const name = `VESKAR_catalogo_${new Date().toISOString().slice(0, 10)}.xlsx`;
    await catalog.openImportExport();
    await catalog.exportCatalog();
    const file = path.join(downloads, name);
    await until(session.driver, async () => existsSync(file) && statSync(file).size > 0, `${name} saved`, {
      timeoutMs: 15000,
    });

    const parts = unzipSync(new Uint8Array(readFileSync(file)));
    assert.ok(parts["[Content_Types].xml"] && parts["xl/workbook.xml"], "an Office Open XML workbook");
    const text = Object.entries(parts)
      .filter(([part]) => part.startsWith("xl/") && part.endsWith(".xml"))
      .map(([, bytes]) => strFromU8(bytes))
      .join("\n");
    for (const product of [PRODUCT, "Leche entera 1 L", "Arroz blanco 1 kg"])
      assert.ok(text.includes(product), `the export lists ${product}`);
  });

  it("imports a CSV with one repeated code after review, and the new product sells at the counter", async () => {
    const [green, red, toast] = ["750999000001", "750999000002", "750999000003"].map(ean13);
    const csv = [
      "Nombre,Código,Precio,Existencia,Departamento",
      `Salsa verde E2E 250 g,${green},35.50,12,Salsas`,
      `Salsa roja E2E 250 g,${red},36.00,8,Salsas`,
      `Tostadas E2E 200 g,${toast},22.00,5,Salsas`,
      `Tostadas horneadas E2E 200 g,${toast},24.00,3,Salsas`,
    ].join("\r\n");
    const file = path.join(mkdtempSync(path.join(os.tmpdir(), "veskar-import-")), "productos.csv");
    writeFileSync(file, `${csv}\r\n`);

    await catalog.openImportExport();
    await catalog.analyse(file);
    assert.equal(await catalog.summaryFigure("Filas"), 4);
    await catalog.showRows("Conflictos");
    assert.deepEqual(await catalog.reviewRows(), [4, 5], "the two rows sharing a code are the conflict");
    assert.equal(await catalog.rangeText(), "1–2 de 2");
    await bothThemes(session.driver, "catalog-import-review");

    await catalog.decide(5, "Excluir");
    await catalog.decide(4, "Producto simple");
    await catalog.showRows("Todos");
    assert.equal(await catalog.rangeText(), "1–4 de 4");
    await catalog.confirmImport();
    assert.match(await catalog.reportLine(), /^3 productos creados · .* · 4 filas procesadas · .* · 1 excluidas · /);
    await settledScreenshot(session.driver, "catalog-import-report");
    await catalog.backToProducts();

    const sale = await app.openSale();
    await sale.waitUntilReady();
    await sale.scan(green);
    await sale.waitForLines(1);
    const [line] = await sale.lines();
    assert.match(line.name, /^Salsa verde E2E 250 g/);
    await sale.emptyCart();
  });
});
