// "Mayoreo y precios": the wholesale table, the advanced conditions and the
// advanced-condition dialog ("Nueva condición avanzada").
import { Key } from "selenium-webdriver";
import { screen, startingWith } from "../locate.js";

export class PricingScreen {
  constructor(driver) {
    this.driver = driver;
    this.title = screen(driver).heading("Mayoreo y precios", { level: 1 });
    this.dialog = screen(driver).dialog("Nueva condición avanzada");
    this.conditions = screen(driver).role("list", "Condiciones avanzadas");
  }

  async waitUntilShown() {
    await this.title.waitFor({ timeoutMs: 20000 });
    await screen(this.driver).button("Nueva condición avanzada").waitFor({ timeoutMs: 20000 });
  }

  /** Opens the dialog, names the rule and chooses one product found by `search`. */
  async startPriceRule({ name, search, product }) {
    await screen(this.driver).button("Nueva condición avanzada").click();
    await this.dialog.waitFor({ timeoutMs: 15000 });
    await this.dialog.field("Nombre de la regla").fill(name);
    await this.dialog.field("Buscar").fill(search);
    await this.dialog.role("checkbox", startingWith(product)).click({ timeoutMs: 20000 });
    await this.dialog.waitForText("Productos seleccionados: 1");
  }
  /** One step per entry of `thresholds`, each on the dialog's first wholesale list. */
  async setThresholds(thresholds) {
    for (const [index, threshold] of thresholds.entries()) {
      if (index > 0) await this.dialog.button("+ Agregar escalón").click();
      await this.step(index).field("Cantidad mínima").fill(String(threshold));
    }
  }
  /** "Nueva lista de mayoreo": creates a list, which the first step takes. */
  async createList(name) {
    await this.dialog.field("Nueva lista de mayoreo").fill(name);
    await this.dialog.button("Crear lista").click();
  }
  async chooseList(index, name) {
    await this.step(index).field("Aplicar precio de la lista").choose(name);
  }
  /** Enter in the product search: it searches, the rule is not saved. */
  async pressEnterInSearch() {
    await this.dialog.field("Buscar").type(Key.ENTER);
  }
  step(index) {
    return this.dialog.role("listitem", `Escalón ${index + 1}`);
  }
  async save(label) {
    await this.dialog.button(label).click();
    await this.dialog.waitGone({ timeoutMs: 15000 });
  }
  async waitForCondition(text) {
    await this.conditions.waitForText(text, { timeoutMs: 15000 });
  }
}
