// "Promociones": the list of automatic offers, its status switches and the
// promotion dialog ("Nueva promoción" / "Editar promoción").
import { screen } from "../locate.js";

export class PromotionsScreen {
  constructor(driver) {
    this.driver = driver;
    this.title = screen(driver).heading("Ofertas", { level: 1 });
    this.list = screen(driver).role("list", "Promociones");
    this.dialog = screen(driver).dialog("Nueva promoción");
  }

  async waitUntilShown() {
    await this.title.waitFor({ timeoutMs: 20000 });
    await this.list.waitFor({ timeoutMs: 20000 });
  }

  /** Creates a "Lleva X, paga Y" offer on one product through the dialog. */
  async createBuyXPayY({ name, product, buy, pay }) {
    await screen(this.driver).button("Nueva promoción").click();
    await this.dialog.waitFor();
    await this.dialog.field("Nombre").fill(name);
    await this.dialog.button("Lleva X, paga Y").click();
    await this.dialog.field("Unidades que lleva").fill(String(buy));
    await this.dialog.field("Unidades que paga").fill(String(pay));
    await this.dialog.role("group", "Producto").role("checkbox", product).click({ timeoutMs: 30000 });
    await this.dialog.waitForText("1 selección(es).");
  }
  async save() {
    await this.dialog.button("Guardar promoción").click();
    await this.dialog.waitGone({ timeoutMs: 15000 });
  }

  async waitForCard(name, text) {
    await this.list.waitForText(text ?? name, { timeoutMs: 15000 });
  }
  async deactivate(name) {
    await screen(this.driver).button(`Desactivar ${name}`).click();
    await screen(this.driver).button(`Activar ${name}`).waitFor({ timeoutMs: 15000 });
  }
}
