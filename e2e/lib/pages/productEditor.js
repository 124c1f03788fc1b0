// The product editor ("Nuevo producto" / "Editar <name>"), opened from the
// catalog: its folding sections, the photo picker, the essential fields, the
// colour-and-size rows with one record per combination, the boxes and the save.
import { By } from "selenium-webdriver";
import { screen, startingWith } from "../locate.js";

export class ProductEditor {
  constructor(driver) {
    this.driver = driver;
    this.form = screen(driver).role("form", /^(Nuevo producto|Editar )/);
  }

  async waitUntilShown() {
    await this.form.waitFor({ timeoutMs: 20000 });
    await this.form.field("Nombre del producto").waitFor({ timeoutMs: 20000 });
  }

  /** Unfolds a section by its title; a folded section keeps its values but hides its fields. */
  async openSection(title) {
    const opened = await this.form.evaluate(
      `const summary = [...found[0].querySelectorAll("details > summary")].find((s) => s.textContent.trim() === args[0]);
       if (!summary) return null;
       if (!summary.parentElement.open) summary.click();
       return true;`,
      title,
    );
    if (!opened) throw new Error(`no section "${title}" in the editor`);
  }

  /** Picks photo files from disk in "Agregar fotos". */
  async addPhotos(...files) {
    const input = await (await this.form.element()).findElement(By.css('input[type="file"]'));
    await input.sendKeys(files.join("\n"));
    await this.form.role("img", "Foto principal").waitFor({ timeoutMs: 10000 });
  }

  async fillEssentials({ name, price }) {
    if (name !== undefined) await this.form.field("Nombre del producto").fill(name);
    if (price !== undefined) await this.price().fill(price);
  }
  price() {
    return this.form.field(startingWith("Precio normal"));
  }

  /** "¿Tiene colores o tallas?" with one colour and its sizes. */
  async colorWithSizes(color, sizes) {
    await this.form.role("radio", "Sí").click();
    await this.form.field("Color").fill(color);
    await this.form.field("Tallas disponibles").fill(sizes.join(", "));
    await this.form.text(`${sizes.length} combinaciones de color y talla`).waitFor();
  }
  /** One combination's record, by its colour and size. */
  combination(color, size) {
    return this.form.role("listitem", `${color} · Talla ${size}`);
  }
  /** "Editar precios de la lista": the list the combinations' special prices are typed for. */
  async editPricesOf(list) {
    await this.form.field("Editar precios de la lista").choose(list);
  }
  async fillCombination(color, size, { barcode, stock, price }) {
    const combo = this.combination(color, size);
    if (barcode !== undefined) await combo.field("Código de barras (opcional)").fill(barcode);
    if (stock !== undefined) await combo.field("Stock inicial").fill(stock);
    if (price !== undefined) await combo.field(startingWith("Precio especial (opcional)")).fill(price);
  }

  /** A simple product's fields under "Más opciones" and "Configuración avanzada". */
  async fillSimple({ barcode, listPrices = {}, stock, box }) {
    await this.form.role("radio", "No").click();
    if (stock !== undefined) await this.form.field("Stock inicial").fill(stock);
    await this.openSection("Más opciones");
    if (barcode !== undefined) await this.form.field("Código de barras (opcional)").fill(barcode);
    for (const [list, amount] of Object.entries(listPrices)) await this.form.field(startingWith(`Precio en ${list} `)).fill(amount);
    if (box) {
      await this.openSection("Configuración avanzada");
      await this.form.button("Añadir presentación").click();
      await this.form.field("Nombre (ej. Caja 12)").last().fill(box.name);
      await this.form.field("Equivale a (uds. base)").last().fill(box.factor);
      await this.form.field("Código de barras").last().fill(box.barcode);
    }
  }

  /** "Guardar producto"; waits for the editor to close on success. */
  async save() {
    await this.form.button("Guardar producto").click();
    await this.form.waitGone({ timeoutMs: 30000 });
  }
  async cancel() {
    await this.form.button("Cancelar").click();
    await this.form.waitGone();
  }
  /** "Guardar producto" for a save that stops on an error; answers the error line. */
  async saveFailing() {
    await this.form.button("Guardar producto").click();
    return this.form.text(/^El producto ya se creó|^No fue posible|^Revisa/).readText({ timeoutMs: 30000 });
  }
}
