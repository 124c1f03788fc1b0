// Help and the assistant on the real window against the stand-in service: the owner finds a
// guide and opens its module; asks VESKAR AI how to open the cash and opens the quoted guide;
// a question whose reply is lost is retried and answered once; a product draft is confirmed
// and the product is found at the counter; another system's list is imported with a column
// chosen by hand and sold at the counter.
import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { after, before, describe, it } from "node:test";
import { openWindow } from "../lib/session.js";
import { armFault, serviceSession } from "../lib/service.js";
import { App, bothThemes, settledScreenshot } from "../lib/pages/index.js";
import { CatalogScreen } from "../lib/pages/catalog.js";
import { AssistantDrawer, HelpScreen } from "../lib/pages/helpAssistant.js";
import { containing, screen } from "../lib/locate.js";

const sandbox = process.env.VESKAR_SANDBOX_URL;
const OWNER = ["dueno@demo.veskar.mx", "Esperanza2026"];
const SALON = ["salon@demo.veskar.mx", "Salon2026"];
const PRICE_LIST = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../../sandbox/tests/fixtures/price_list.png");

describe("help and the assistant", { skip: sandbox ? false : "VESKAR_SANDBOX_URL is not set" }, () => {
  let session;
  let app;
  let service;
  let help;
  let assistant;

  before(async () => {
    service = await serviceSession(...OWNER);
    await service.ensureOpenShift();
    session = await openWindow();
    app = new App(session.driver);
    help = new HelpScreen(session.driver);
    assistant = new AssistantDrawer(session.driver);
    await app.startSignedOut();
    await app.signInToShell(...OWNER);
  });
  after(async () => {
    if (app) await app.shell.signOut().catch(() => undefined);
    await session?.close();
  });

  it("finds a guide without accents and opens its module", async () => {
    await app.shell.openModule("Ayuda");
    await help.waitUntilShown();
    await bothThemes(session.driver, "help-guides");
    await help.searchFor("CAJA contádo");
    await help.waitForGuide("Abrir y cerrar caja");
    assert.ok(await help.guide("Abrir y cerrar caja").shows("Pulsa Abrir caja."));
    await help.openModuleOf("Abrir y cerrar caja", "Abrir Ventas");
    await app.cash.waitUntilShown();
  });

  it("sends a support ticket and lists it with its state", async () => {
    await app.shell.openModule("Ayuda");
    await help.waitUntilShown();
    await help.sendTicket({
      subject: "La impresora no corta",
      category: "Problema técnico",
      message: "El ticket sale sin cortar desde ayer.",
    });
    assert.ok(await help.ticketsShow("La impresora no corta · Abierto"));
    await bothThemes(session.driver, "help-support");
  });

  it("answers how to open the cash with its guide and opens it on the help screen", async () => {
    await assistant.open();
    await assistant.waitForText("Hola, soy VESKAR AI.");
    await bothThemes(session.driver, "assistant-empty");
    await assistant.ask("¿Cómo abro la caja?");
    await assistant.waitForText("Ayuda · Ventas · Abrir y cerrar caja");
    assert.ok(await assistant.drawer.shows("Según la guía Abrir y cerrar caja"));
    await bothThemes(session.driver, "assistant-answer");
    await assistant.openGuide();
    await help.waitUntilShown();
    await help.waitForGuide("Abrir y cerrar caja");
  });

  it("retries a question whose reply was lost and the service answers it once", async () => {
    const question = "¿Cómo agrego colores y tallas?";
    await assistant.open();
    await armFault("drop_reply", "POST", service.path("/help/ask"));
    await assistant.ask(question);
    await assistant.waitForText("Tu mensaje sigue aquí.", 30000);
    await settledScreenshot(session.driver, "assistant-failure");
    await assistant.retry();
    await assistant.waitForText("Ayuda · Productos · Colores y tallas", 20000);
    assert.equal(await assistant.drawer.button("Reintentar").exists(), false);

    const list = await service.call("GET", `/help/conversations?branchId=${service.branch.id}`);
    const [latest] = list.data.conversations;
    const stored = await service.call("GET", `/help/conversations/${latest.id}?branchId=${service.branch.id}`);
    const asked = stored.data.messages.filter((m) => m.role === "user" && m.content === question);
    assert.equal(asked.length, 1, JSON.stringify(stored.data.messages));
  });

  it("confirms a product draft and finds the product at the counter", async () => {
    await assistant.startOver();
    await assistant.ask("Crea un producto Termo Montaña a $320 con colores negro y verde, existencia 2");
    await assistant.draft.waitFor({ timeoutMs: 15000 });
    assert.ok(await assistant.draft.shows("Colores: negro, verde. Existencia: 2 por variante."));
    assert.ok(await assistant.draft.shows("Precio: MXN 320.0000"));
    await bothThemes(session.driver, "assistant-draft");
    await assistant.createDraftProduct();
    await assistant.waitForText("Producto creado: Termo Montaña. 2 variantes.", 20000);
    await assistant.close();

    const sale = await app.openSale();
    await sale.waitUntilReady();
    await sale.search.fill("Termo Montaña");
    const results = screen(session.driver).role("region", "Productos");
    await results.heading("Resultados").waitFor({ timeoutMs: 15000 });
    // One card per color, each a product the counter can sell.
    await results.button(containing("Termo Montaña")).nth(1).waitFor({ timeoutMs: 15000 });
    assert.equal(await results.button(containing("Termo Montaña")).count(), 2);
    await settledScreenshot(session.driver, "assistant-product-at-counter");
  });

  it("imports another system's list with a price column chosen by hand, shows it in the open catalog and sells it", async () => {
    const catalog = new CatalogScreen(session.driver);
    await app.shell.openModule("Productos");
    await catalog.waitUntilShown();
    await catalog.filter("Trenzado");
    await assistant.open();
    await assistant.startOver();
    await assistant.ask("Quiero importar productos de otro sistema.");
    await assistant.productImport.waitFor({ timeoutMs: 15000 });
    await bothThemes(session.driver, "assistant-import");

    // A title above the headers, and a price header no rule matches whole: the file is read from
    // its second row, and its rows wait for review until the price column is chosen by hand.
    const name = `Gorra Lona ${Date.now() % 100000}`;
    const file = path.join(os.tmpdir(), `proveedor-${process.pid}.csv`);
    fs.writeFileSync(
      file,
      `Lista de precios del proveedor\nProducto,Precio al público,Existencia\n${name},185.50,0\nCinturón Trenzado ${name.slice(-5)},240,0\n`,
    );
    await assistant.attachProducts(file);
    await assistant.waitForText("No encontramos la columna del nombre del producto.", 20000);
    await assistant.chooseHeaderRow(2);
    await assistant.productImport.text("2 filas · 0 listas · 2 para revisar · 2 conflictos.").waitFor({ timeoutMs: 20000 });
    assert.ok(await assistant.productImport.shows("VESKAR AI sugiere: Precio de venta · Confianza media."));
    await assistant.chooseColumn("Precio de venta", "Precio al público");
    await assistant.productImport.text("2 filas · 2 listas · 0 para revisar · 0 conflictos.").waitFor({ timeoutMs: 20000 });
    await assistant.showColumnChoices();
    await bothThemes(session.driver, "assistant-import-review");
    await assistant.confirmImport();
    await assistant.waitForText("Importación completada ✓. Productos creados: 2. Variantes: 2. Filas: 2.", 20000);
    await settledScreenshot(session.driver, "assistant-import-done");
    fs.rmSync(file, { force: true });
    // The catalog was on view under the drawer, filtered: following the link reads it again.
    await assistant.viewProducts();
    const belt = `Cinturón Trenzado ${name.slice(-5)}`;
    await catalog.waitForRows((names) => names.includes(belt), `${belt} in the open catalog`);
    await settledScreenshot(session.driver, "assistant-import-catalog");

    const sale = await app.openSale();
    await sale.waitUntilReady();
    await sale.search.fill(name);
    const results = screen(session.driver).role("region", "Productos");
    await results.button(containing(name)).waitFor({ timeoutMs: 15000 });
    await settledScreenshot(session.driver, "assistant-import-at-counter");
  });

  it("reads a salon's printed price list and adds the services after review", async () => {
    await app.shell.signOut();
    await app.signInToShell(...SALON);
    await assistant.open();
    await assistant.waitForText("Puedo ayudarte a preparar servicios, citas y horarios, o consultar información de tu negocio.");
    await assistant.attachServices(PRICE_LIST);
    await assistant.services(3).waitFor({ timeoutMs: 60000 });
    assert.ok(await assistant.drawer.shows("Adjunto: price_list.png"));
    assert.ok(await assistant.services(3).shows("Fuente: price_list.png · Interpretación para revisar"));
    await bothThemes(session.driver, "assistant-services");
    await assistant.services(3).button("Confirmar").click();
    await assistant.waitForText("Servicios agregados correctamente ✓", 20000);
    assert.ok(await assistant.drawer.shows("Servicios agregados: 3 creados, 0 ya existentes, 0 omitidos."));
    await settledScreenshot(session.driver, "assistant-services-added");
    await assistant.close();
  });
});
