// "Etiquetas": the variant search, the print queue with copies, code and
// symbology per entry, the template and price list, the preview and "Imprimir".
import { screen, startingWith } from "../locate.js";

export class LabelsScreen {
  constructor(driver) {
    this.driver = driver;
    this.search = screen(driver).field("Buscar productos o tallas");
    this.results = screen(driver).role("list", "Resultados");
    this.queue = screen(driver).role("region", "Cola de impresión");
    this.preview = screen(driver).role("region", "Previsualiza");
    this.templateEditor = screen(driver).dialog("Editar plantilla");
  }

  async waitUntilShown() {
    await this.search.waitFor({ timeoutMs: 20000 });
  }

  /** Finds a product and queues it with its best code. */
  async queueProduct(product) {
    await this.search.fill(product);
    await this.results.button(`Añadir ${product}`, { disabled: false }).click({ timeoutMs: 15000 });
    await this.entry(product).waitFor();
  }
  entry(product) {
    return this.queue.role("listitem", startingWith(product));
  }
  async setCopies(product, copies) {
    await this.entry(product).field("Cantidad").fill(String(copies));
  }
  /** The code the entry prints, as its option reads ("Principal · EAN · 750…"). */
  async chosenCode(product) {
    return this.entry(product).field("Código a imprimir").evaluate("return found[0].selectedOptions[0]?.textContent ?? null;");
  }
  async symbology(product) {
    return this.entry(product).field("Simbología").evaluate("return found[0].selectedOptions[0]?.textContent ?? null;");
  }
  /** "Generar código interno" for an entry without a code; waits for the code to be chosen. */
  async generateCode(product) {
    await this.entry(product).button("Generar código interno").click();
    await this.waitForCode(product, /Código interno · /);
  }
  async waitForCode(product, pattern) {
    const deadline = Date.now() + 15000;
    while (!pattern.test((await this.chosenCode(product)) ?? "")) {
      if (Date.now() > deadline) throw new Error(`no code ${pattern} chosen for ${product}`);
      await new Promise((r) => setTimeout(r, 100));
    }
  }

  /** "Editar plantilla" for the chosen template, and "Cancelar" out of it. */
  async openTemplateEditor() {
    await screen(this.driver).button("Editar plantilla").click();
    await this.templateEditor.waitFor();
  }
  async closeTemplateEditor() {
    await this.templateEditor.button("Cancelar").click();
    await this.templateEditor.waitGone();
  }

  /** The labels of the preview sheet, by the product each names. */
  previewLabels() {
    return this.preview.evaluate(
      `return [...found[0].querySelectorAll("#label-sheet > article")].map((label) => label.getAttribute("aria-label"));`,
    );
  }
  printButton() {
    return this.preview.button(/^Imprimir · /);
  }
}
