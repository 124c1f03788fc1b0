// The product editor on the real window, signed in as the demo owner: a shirt
// in two sizes with an EAN-13 each, a price per list, a photo and opening
// stock; a soap sold by the piece and by the box of twelve. Both are scanned
// at the counter, where the photo (fetched by the host), the price and the
// stock show; then the shirt's price is edited and the counter's quote follows.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { pngFile } from "../lib/images.js";
import { until } from "../lib/locate.js";
import { armFault, ean13, serviceSession } from "../lib/service.js";
import { bothThemes, photosShown, settledScreenshot, signedInWindow } from "../lib/pages/index.js";
import { CatalogScreen } from "../lib/pages/catalog.js";
import { ProductEditor } from "../lib/pages/productEditor.js";

const sandbox = process.env.VESKAR_SANDBOX_URL;
const OWNER = ["dueno@demo.veskar.mx", "Esperanza2026"];
const SHIRT = "Playera básica E2E";
const SOAP = "Jabón de tocador E2E 150 g";
const [smallCode, largeCode, soapCode, boxCode] = ["750888100001", "750888100002", "750888100003", "750888100004"].map(ean13);

describe("product editor", { skip: sandbox ? false : "VESKAR_SANDBOX_URL is not set" }, () => {
  let signedIn;
  let app;
  let catalog;
  let editor;
  let service;

  /** A variant's amounts by the name of their price list. */
  const pricesByList = async (variant) => {
    const lists = (await service.call("GET", "/price-lists")).data;
    const name = (id) => lists.find((list) => list.id === id)?.name ?? id;
    return Object.fromEntries(variant.prices.map((price) => [name(price.priceListId), price.amount]));
  };
  const openCatalog = async () => {
    await app.shell.openModule("Productos");
    await catalog.waitUntilShown();
  };

  before(async () => {
    service = await serviceSession(...OWNER);
    await service.ensureOpenShift();
    signedIn = await signedInWindow(...OWNER);
    app = signedIn.app;
    catalog = new CatalogScreen(signedIn.driver);
    editor = new ProductEditor(signedIn.driver);
  });
  after(async () => signedIn?.close());

  it("creates a shirt in two sizes with its codes, list prices, photo and opening stock", async () => {
    const { driver } = signedIn;
    await openCatalog();
    await catalog.newProduct();
    await editor.waitUntilShown();
    // A photo far larger than any card shows it, as a phone takes them.
    await editor.addPhotos(pngFile("playera.png", 1600));
    await until(driver, async () => (await photosShown(editor.form)).length === 1, "the picked photo in the editor");
    await app.shell.dismissNotices();
    await bothThemes(driver, "product-editor-photo");

    await editor.fillEssentials({ name: SHIRT, price: "199.00" });
    await editor.colorWithSizes("Azul", ["CH", "G"]);
    await editor.fillCombination("Azul", "CH", { barcode: smallCode, stock: "5" });
    await editor.fillCombination("Azul", "G", { barcode: largeCode, stock: "3" });
    await editor.editPricesOf("Mayoreo");
    await editor.fillCombination("Azul", "CH", { price: "170.00" });
    await editor.fillCombination("Azul", "G", { price: "175.00" });
    await app.shell.dismissNotices();
    await bothThemes(driver, "product-editor-new");
    await editor.save();

    await catalog.detail(SHIRT).waitFor({ timeoutMs: 20000 });
    await catalog.waitForStockTotal(SHIRT, "8");
    assert.match(await catalog.detail(SHIRT).readText(), /Código VESKAR VSK-\d{6}/, "the service gave the sizes their internal codes");
    await until(driver, async () => (await photosShown(catalog.detail(SHIRT))).some((p) => p.scheme === "data"), "the photo in the detail");
    await bothThemes(driver, "product-editor-catalog-detail");

    const [created, ...others] = await service.products(SHIRT);
    assert.equal(others.length, 0, "one product created");
    const bySize = Object.fromEntries(created.variants.map((v) => [v.values.at(-1), v]));
    for (const [size, code, retail, wholesale] of [
      ["CH", smallCode, "199.0000", "170.0000"],
      ["G", largeCode, "199.0000", "175.0000"],
    ]) {
      const variant = bySize[size];
      assert.ok(variant, `a variant for size ${size}`);
      assert.deepEqual(
        variant.codes.filter((c) => c.code === code).map((c) => c.codeType),
        ["ean"],
        `${size} keeps its EAN-13`,
      );
      assert.deepEqual(await pricesByList(variant), { Menudeo: retail, Mayoreo: wholesale }, `${size} prices per list`);
    }
  });

  it("creates a soap sold by the piece and by the box, resuming a save whose opening stock lost its reply", async () => {
    await openCatalog();
    await catalog.newProduct();
    await editor.waitUntilShown();
    await editor.fillEssentials({ name: SOAP, price: "18.50" });
    await editor.fillSimple({
      barcode: soapCode,
      listPrices: { Mayoreo: "16.00" },
      stock: "24",
      box: { name: "Caja 12", factor: "12", barcode: boxCode },
    });
    await settledScreenshot(signedIn.driver, "product-editor-box");
    // The opening stock is recorded and its reply lost: the product exists, one step is left.
    await armFault("drop_reply", "POST", service.path("/inventory/opening"));
    assert.match(
      await editor.saveFailing(),
      /^El producto ya se creó, pero falta completar un paso\. Vuelve a pulsar Guardar para reintentar\./,
    );
    await settledScreenshot(signedIn.driver, "product-editor-resume");
    await editor.save();
    await catalog.waitForStockTotal(SOAP, "24");

    const [soap, ...others] = await service.products(SOAP);
    assert.equal(others.length, 0, "the retry saved the same product");
    const [variant] = soap.variants;
    const [box] = variant.presentations;
    assert.equal(box.name, "Caja 12");
    assert.match(box.factorToBase, /^12(\.0+)?$/);
    assert.deepEqual(
      box.codes.map((c) => c.code),
      [boxCode],
    );
    assert.deepEqual(await pricesByList(variant), { Menudeo: "18.5000", Mayoreo: "16.0000" });
  });

  it("sells both at the counter by scanning: the photo, the price and the stock show", async () => {
    const { driver } = signedIn;
    const sale = await app.openSale();
    await sale.waitUntilReady();
    await sale.emptyCart();

    await sale.scan(smallCode);
    await sale.waitForLines(1);
    assert.match((await sale.lines())[0].name, new RegExp(`^${SHIRT}`));
    const card = sale.resultCard(SHIRT);
    await until(driver, async () => (await photosShown(card)).some((p) => p.scheme === "data"), "the shirt's photo on its card");
    const kept = await card.evaluate(`return [...(found[0]?.querySelectorAll("img") ?? [])].map((img) => img.naturalWidth)`);
    assert.ok(kept.length > 0 && kept.every((width) => width <= 480), `the card keeps the photo near its shown size (${kept})`);
    const cardText = await card.readText();
    assert.match(cardText, /\$199\.00/);
    assert.match(cardText, /Stock 5\b/);
    assert.equal(await sale.chargeTotal(), "$199.00");
    await bothThemes(driver, "product-editor-counter");

    await sale.scan(boxCode);
    await sale.waitForLines(2);
    assert.equal(await sale.chargeTotal(), "$421.00", "a shirt and a box of twelve soaps at $18.50");
    await sale.emptyCart();
  });

  it("edits the shirt's price and the counter's quote follows", async () => {
    const { driver } = signedIn;
    const sale = await app.openSale();
    await sale.waitUntilReady();
    await sale.scan(largeCode);
    await sale.waitForLines(1);
    assert.equal(await sale.chargeTotal(), "$199.00");

    await openCatalog();
    await catalog.filter(SHIRT);
    await catalog.open(SHIRT);
    await catalog.edit(SHIRT);
    await editor.waitUntilShown();
    await until(driver, async () => (await photosShown(editor.form)).some((p) => p.scheme === "data"), "the stored photo in the editor");
    assert.equal(await editor.price().value(), "199.00");
    await editor.fillEssentials({ price: "209.00" });
    await editor.save();
    await catalog.detail(SHIRT).waitFor({ timeoutMs: 20000 });

    await app.openSale();
    await sale.scan(largeCode);
    await until(driver, async () => /^2(\.0+)?$/.test((await sale.lines())[0]?.quantity ?? ""), "the line's quantity to reach 2");
    await until(driver, async () => (await sale.chargeTotal()) === "$418.00", "the quote at the new price");
    await sale.emptyCart();
  });

  it("opens the editor from the counter's Crear producto after an unknown code", async () => {
    const sale = await app.openSale();
    await sale.waitUntilReady();
    await sale.scan(ean13("750888199999"));
    await sale.scannerError("No encontramos este código.").waitFor({ timeoutMs: 15000 });
    await sale.createProduct();
    await editor.waitUntilShown();
    assert.equal(await editor.form.name(), "Nuevo producto");
    await editor.cancel();
    await catalog.waitUntilShown();
  });
});
