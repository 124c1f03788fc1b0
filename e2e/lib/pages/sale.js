// "Venta", the counter screen: the product search a scanner types into, the
// cart with its lines, "Poner en espera", the held sales and the charge button.
import { screen, startingWith, until } from "../locate.js";
import { CheckoutDialog } from "./checkout.js";

export class SaleScreen {
  constructor(driver) {
    this.driver = driver;
    this.search = screen(driver).field("Buscar o escanear producto");
    this.cart = screen(driver).role("region", "Carrito");
    // Each line is named after its product; nothing else in the cart is.
    this.lineItems = this.cart.role("listitem", /\S/);
    this.charge = this.cart.button(/^Cobrar · /);
    this.checkout = new CheckoutDialog(driver);
    this.held = new HeldSalesDialog(driver);
  }

  /** A card of the search's results or favorites, by the product name its button starts with. */
  resultCard(product) {
    return screen(this.driver).role("region", "Productos").button(startingWith(product));
  }
  /** The scanner's error box: its text, once shown. */
  scannerError(text) {
    return screen(this.driver).role("region", "Productos").text(text);
  }
  /** "Crear producto" in the scanner's error box: the catalog's product editor, creating. */
  async createProduct() {
    await screen(this.driver).role("region", "Productos").button("Crear producto").click();
  }
  /** The verified total on "Cobrar · <total>", as shown. */
  async chargeTotal() {
    await this.waitChargeReady();
    return (await this.charge.name()).replace(/^Cobrar · /, "");
  }

  /** Waits for the search field and the register's state. */
  async waitUntilReady({ cashOpen = true } = {}) {
    await this.search.waitFor({ timeoutMs: 20000 });
    await screen(this.driver).waitForText(cashOpen ? "Caja abierta" : "Caja cerrada", { timeoutMs: 15000 });
  }

  /** Types a code into the search field and presses Enter, as a keyboard-wedge scanner does. */
  async scan(code) {
    await this.search.type(code, "\uE007");
  }

  /** The cart's lines: product name, quantity as shown, and whether the quantity is refused. */
  lines() {
    return this.lineItems.evaluate(`return found.map((line) => {
      const quantity = vk.all({ label: "Cantidad" }, line)[0];
      return { name: vk.nameOf(line), quantity: quantity.value, invalid: quantity.getAttribute("aria-invalid") === "true" };
    });`);
  }
  async waitForLines(count, timeoutMs = 15000) {
    await until(
      this.driver,
      async () => {
        const lines = await this.lines();
        return lines.length === count && lines.every((line) => !line.invalid);
      },
      `${count} valid cart line(s)`,
      { timeoutMs },
    );
  }
  /** The quantity field of line `n` (from 1). */
  quantityField(n) {
    return this.lineItems.nth(n - 1).field("Cantidad");
  }
  async setQuantity(n, text) {
    await this.quantityField(n).fill(text);
  }

  /** Attaches the customer found by `name` to the sale. */
  async chooseCustomer(name) {
    const section = screen(this.driver).role("region", "Cliente");
    await section.field("Buscar cliente").fill(name);
    await section.role("list", "Clientes encontrados").button(startingWith(name)).click({ timeoutMs: 15000 });
    await section.button("Quitar").waitFor({ timeoutMs: 15000 });
  }

  /** Waits until the verified total shows on an enabled "Cobrar · <total>". */
  async waitChargeReady(timeoutMs = 15000) {
    await this.cart.button(/^Cobrar · /, { disabled: false }).waitFor({ timeoutMs });
  }
  /** Opens checkout with the charge button once the price is verified. */
  async openCheckout() {
    await this.waitChargeReady();
    await this.charge.click();
    await this.checkout.waitUntilShown();
    return this.checkout;
  }

  /** Empties the cart through "Vaciar carrito" and its question, whatever an earlier story left. */
  async emptyCart() {
    await screen(this.driver).role("dialog").waitGone();
    if ((await this.lineItems.count()) === 0) return;
    await this.cart.button("Vaciar carrito").click();
    const question = await this.driver.wait(
      () =>
        this.driver
          .switchTo()
          .alert()
          .catch(() => null),
      10000,
    );
    await question.accept();
    await this.lineItems.waitGone();
  }

  async hold() {
    await this.cart.button("Poner en espera").click();
    await this.lineItems.waitGone({ timeoutMs: 15000 });
  }
  async openHeldSales() {
    await screen(this.driver).button("En espera / historial").click();
    await this.held.waitUntilShown();
    return this.held;
  }
}

/** "Ventas en espera e historial". */
export class HeldSalesDialog {
  constructor(driver) {
    this.driver = driver;
    this.dialog = screen(driver).dialog("Ventas en espera e historial");
    this.heldSales = this.dialog.role("list", "Ventas en espera").role("listitem");
  }

  async waitUntilShown() {
    await this.dialog.waitFor();
  }
  /** Held sales listed, once the list shows at least `atLeast`: it loads after the dialog opens and reads as empty meanwhile. */
  async heldCount({ atLeast = 1, timeoutMs = 15000 } = {}) {
    await until(this.driver, async () => (await this.heldSales.count()) >= atLeast, `${atLeast} held sale(s) listed`, { timeoutMs }).catch(
      () => undefined,
    );
    return this.heldSales.count();
  }
  /** Resumes the first held sale: its button reads "En espera", the date, the cashier and the total. */
  async resumeFirst() {
    await this.heldSales
      .first()
      .button(/^En espera/)
      .click();
    await screen(this.driver).waitForText("Venta en espera recuperada", { timeoutMs: 15000 });
  }
}
