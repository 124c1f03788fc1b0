// "Apartados": the list, the new layaway's form and one layaway's detail with
// its instalments and its delivery as a sale ("Finalizar venta").
import { screen, startingWith, until } from "../locate.js";

export class LayawaysScreen {
  constructor(driver) {
    this.driver = driver;
    this.title = screen(driver).heading("Apartados", { level: 1 });
    this.detailTitle = screen(driver).heading(/^Apartado #\d+$/, { level: 1 });
  }

  async waitUntilShown() {
    await this.title.waitFor({ timeoutMs: 15000 });
    await screen(this.driver).role("table").waitFor({ timeoutMs: 15000 });
  }
  /** The list's rows as their cells' texts. */
  rows() {
    return screen(this.driver)
      .role("table")
      .role("row")
      .evaluate(`return found.slice(1).map((row) => [...row.cells].map((cell) => cell.innerText.trim()));`);
  }

  async startNew() {
    await screen(this.driver).button("Nuevo apartado").click();
    await screen(this.driver).heading("Nuevo Apartado", { level: 1 }).waitFor({ timeoutMs: 15000 });
  }
  async chooseCustomer(name) {
    await screen(this.driver).field("Buscar cliente").fill(name);
    await screen(this.driver).button(startingWith(name)).click({ timeoutMs: 15000 });
    await screen(this.driver).button("Cambiar").waitFor();
  }
  /** Adds one unit from the product lookup, then sets the line's quantity when another is wanted. */
  async addProduct(name, quantity) {
    await screen(this.driver).field("Buscar producto").fill(name);
    await screen(this.driver)
      .button(startingWith(`${name} · `))
      .click({ timeoutMs: 15000 });
    const field = screen(this.driver).field(`Cantidad de ${name}`);
    await field.waitFor();
    if (quantity === undefined) return;
    // The line takes the quantity when the field is left with Enter.
    await field.fill(String(quantity));
    await field.type("\uE007");
  }
  /** A calendar day (YYYY-MM-DD) in a date field, as the date picker reports it to the page. */
  async pickDay(label, day) {
    const input = await screen(this.driver).field(label).element();
    await this.driver.executeScript(
      `const [input, day] = arguments;
       Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set.call(input, day);
       input.dispatchEvent(new Event("input", { bubbles: true }));
       input.dispatchEvent(new Event("change", { bubbles: true }));`,
      input,
      day,
    );
  }
  async setDeposit(amount, method) {
    await screen(this.driver).field("Monto").fill(amount);
    await screen(this.driver).field("Método de pago").choose(method);
  }
  /** Creates the layaway; answers its number from the detail that opens. */
  async create() {
    await screen(this.driver).button("Crear apartado").click();
    const title = await this.detailTitle.readText({ timeoutMs: 20000 });
    return Number(title.replace("Apartado #", ""));
  }

  /** The detail's status badge ("Activo", "Pagado", "Finalizado"). */
  status() {
    return screen(this.driver).text("Estado:").evaluate(`return found[0].parentElement.querySelector("dd").innerText.trim();`);
  }
  async waitForStatus(status) {
    await until(this.driver, async () => (await this.status().catch(() => null)) === status, `the layaway to read "${status}"`, {
      timeoutMs: 15000,
    });
  }

  /** "Registrar abono" on the open detail, naming the register that takes cash. */
  async pay({ amount, method = "Efectivo", register }) {
    await screen(this.driver).button("Registrar abono").click();
    const dialog = screen(this.driver).dialog("Registrar abono");
    await dialog.field("Monto").fill(amount);
    await dialog.field("Método de pago").choose(method);
    if (register !== undefined) await dialog.field("Caja").choose(register);
    await dialog.button("Abonar").click();
    await dialog.waitGone({ timeoutMs: 15000 });
  }
  async finishSale() {
    await screen(this.driver).button("Finalizar venta").click();
    await screen(this.driver).button("Finalizar venta").waitGone({ timeoutMs: 15000 });
  }
}
