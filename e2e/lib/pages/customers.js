// The customer directory ("Clientes"): search, one customer's detail with its
// credit block, a credit payment ("Registrar abono") and the printed card.
import { screen, startingWith } from "../locate.js";

export class CustomersScreen {
  constructor(driver) {
    this.driver = driver;
    this.title = screen(driver).heading("Clientes", { level: 1 });
    this.dialog = screen(driver).role("dialog");
    this.payment = screen(driver).dialog("Registrar abono");
  }

  async waitUntilShown() {
    await this.title.waitFor({ timeoutMs: 15000 });
  }
  shows(text) {
    return screen(this.driver).shows(text);
  }

  /** Searches by name and opens the customer whose row starts with it. */
  async open(name) {
    await screen(this.driver).field("Buscar").fill(name);
    await screen(this.driver).button(startingWith(name)).click({ timeoutMs: 15000 });
    await screen(this.driver).heading(name, { level: 2 }).waitFor({ timeoutMs: 15000 });
  }

  /** Waits for the detail's "<amount> pendiente" line to read `expected` (the detail is read after the list shows it). */
  async waitForBalance(expected) {
    await screen(this.driver).text(expected).waitFor({ timeoutMs: 15000 });
  }

  async startPayment() {
    await screen(this.driver).button("Registrar abono").click();
    await this.payment.waitFor();
  }
  /** Fills the payment and applies it; the dialog stays open while it runs. */
  async submitPayment({ amount, method = "Efectivo", register, reference } = {}) {
    await this.payment.field("Importe").fill(amount);
    await this.payment.field("Método").choose(method);
    if (register !== undefined) await this.payment.field("Caja abierta").choose(register);
    if (reference !== undefined) await this.payment.field("Referencia").fill(reference);
    await this.payment.button("Aplicar abono").click();
  }
  /** Applies the filled payment again, as it is (a retry after an unanswered request). */
  async retryPayment() {
    await this.payment.button("Aplicar abono").click();
  }
  async waitPaymentDone() {
    await this.payment.waitGone({ timeoutMs: 15000 });
  }
  /** The error the open payment dialog shows. */
  async paymentError() {
    return this.payment.role("alert").readText({ timeoutMs: 15000 });
  }

  async printCard() {
    await screen(this.driver).button("Imprimir tarjeta").click();
  }
}
