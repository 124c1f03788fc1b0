// Shelf labels on the real window, signed in as the demo salon: a product with
// an EAN-13 and one without any code (given an internal code printed as Code
// 128) are queued, the sheet is printed through the page, and each page of the
// PDF holds one label whose barcode a reader decodes to the product's code.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { nextPdf, pdfBarcodes, pdfImage, pdfPages, pdfs, pdfText, printDir } from "../lib/pdf.js";
import { serviceSession } from "../lib/service.js";
import { bothThemes, signedInWindow } from "../lib/pages/index.js";
import { LabelsScreen } from "../lib/pages/labels.js";

const sandbox = process.env.VESKAR_SANDBOX_URL;
const SALON = ["salon@demo.veskar.mx", "Salon2026"];
const SHAMPOO = "Shampoo hidratante 400 ml";
const WAX = "Cera modeladora 100 g";

describe("labels", { skip: sandbox && printDir ? false : "VESKAR_SANDBOX_URL or VESKAR_PRINT_DIR is not set" }, () => {
  let signedIn;
  let app;
  let labels;
  let service;

  /** The codes the service holds for a product's only variant. */
  const codesOf = async (product) => (await service.products(product))[0].variants[0].codes;

  before(async () => {
    service = await serviceSession(...SALON);
    signedIn = await signedInWindow(...SALON);
    app = signedIn.app;
    labels = new LabelsScreen(signedIn.driver);
    await app.shell.openModule("Etiquetas");
    await labels.waitUntilShown();
  });
  after(async () => signedIn?.close());

  it("queues a product with an EAN-13 and one given an internal Code 128", async () => {
    const [ean] = (await codesOf(SHAMPOO)).filter((code) => code.codeType === "ean").map((code) => code.code);
    await labels.queueProduct(SHAMPOO);
    await labels.waitForCode(SHAMPOO, new RegExp(`EAN · ${ean}$`));
    await labels.setCopies(SHAMPOO, 2);

    await labels.queueProduct(WAX);
    assert.equal(await labels.chosenCode(WAX), "Sin código");
    await labels.generateCode(WAX);
    assert.equal(await labels.symbology(WAX), "Código de barras estándar");
    const [internal] = (await codesOf(WAX)).filter((code) => code.codeType === "internal");
    assert.ok(internal, "the generated code is stored on the variant");
    assert.match(await labels.chosenCode(WAX), new RegExp(`Código interno · ${internal.code}$`));

    assert.deepEqual(await labels.previewLabels(), [`Etiqueta ${SHAMPOO}`, `Etiqueta ${SHAMPOO}`, `Etiqueta ${WAX}`]);
    assert.equal(await labels.printButton().name(), "Imprimir · 3");
    await app.shell.dismissNotices();
    await bothThemes(signedIn.driver, "labels-queue");
    await labels.search.element().then((field) => signedIn.driver.executeScript("arguments[0].scrollIntoView()", field));
    await bothThemes(signedIn.driver, "labels-search");
    await labels.openTemplateEditor();
    await bothThemes(signedIn.driver, "labels-template-editor");
    await labels.templateEditor
      .role("checkbox", "Logo disponible")
      .element()
      .then((box) => signedIn.driver.executeScript("arguments[0].scrollIntoView()", box));
    await bothThemes(signedIn.driver, "labels-template-editor-fields");
    await labels.closeTemplateEditor();
  });

  it("prints one label per page, each with a barcode that reads back as its code", async () => {
    const [ean] = (await codesOf(SHAMPOO)).filter((code) => code.codeType === "ean").map((code) => code.code);
    const [internal] = (await codesOf(WAX)).filter((code) => code.codeType === "internal").map((code) => code.code);
    const before = pdfs();
    await labels.printButton().click();
    const file = await nextPdf(before);
    pdfImage(file, "labels-print");

    const { pages, widthMm, heightMm } = pdfPages(file);
    assert.equal(pages, 3, "one page per label");
    assert.ok(Math.abs(widthMm - 50) < 0.5 && Math.abs(heightMm - 30) < 0.5, `${widthMm} × ${heightMm} mm`);
    const pageTexts = pdfText(file).split("\f");
    for (const [index, product] of [SHAMPOO, SHAMPOO, WAX].entries())
      assert.ok(pageTexts[index].replace(/\s+/g, " ").includes(product), `page ${index + 1} names ${product}`);
    assert.doesNotMatch(pdfText(file), /Default/, "a product's only variant adds no name to its label");
    assert.deepEqual(pdfBarcodes(file), [[`EAN-13:${ean}`], [`EAN-13:${ean}`], [`CODE-128:${internal}`]]);
  });
});
