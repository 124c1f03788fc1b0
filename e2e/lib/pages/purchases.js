// "Compras": the purchase list and its printable order, the payables tab, and
// the new purchase, receive and payment dialogs.
import { screen, startingWith } from "../locate.js";

export class PurchasesScreen {
  constructor(driver) {
    this.driver = driver;
    this.page = screen(driver);
    this.title = this.page.heading("Compras", { level: 1 });
    this.order = this.page.role("region", startingWith("Orden de compra OC-"));
    this.newDialog = this.page.dialog("Nueva orden de compra");
    this.receiveDialog = this.page.dialog("Recibir mercancía");
    this.payDialog = this.page.dialog("Pago a proveedor");
  }

  async waitUntilShown() {
    await this.title.waitFor({ timeoutMs: 20000 });
    await this.page.role("list", "Compras").waitFor({ timeoutMs: 20000 });
  }

  /** Orders `quantity` of one product from a supplier (as "{code} · {name}"); answers the new folio. */
  async startOrder({ supplier, product, quantity, unitCost }) {
    await this.page.button("Nueva compra").click();
    await this.newDialog.waitFor();
    await this.newDialog.field("Proveedor").choose(supplier);
    await this.newDialog.field("Producto 1").choose(product);
    await this.newDialog.field("Cantidad").fill(String(quantity));
    await this.newDialog.field(startingWith("Costo unitario")).fill(String(unitCost));
  }
  async placeOrder() {
    await this.newDialog.button("Guardar y ordenar").click();
    await this.newDialog.waitGone({ timeoutMs: 15000 });
    await this.order.waitFor({ timeoutMs: 15000 });
    const name = await this.order.name();
    return /OC-(\S+)/.exec(name)[1];
  }

  async print() {
    await this.order.button("Imprimir OC").click();
  }

  /** Opens "Recibir mercancía" and fills the product's quantity and lots. */
  async startReceipt(product, quantity, lots) {
    await this.order.button("Recibir mercancía").click();
    await this.receiveDialog.waitFor();
    await this.receiveDialog.field(startingWith(`Recibir ahora · ${product}`)).fill(String(quantity));
    if (lots !== undefined) await this.receiveDialog.field(startingWith("Lotes (código:cantidad")).fill(lots);
  }
  async confirmReceipt() {
    await this.receiveDialog.button("Confirmar recepción").click();
  }
  async receiptDone() {
    await this.receiveDialog.waitGone({ timeoutMs: 15000 });
  }

  async startPayment(amount) {
    await this.order.button("Registrar pago").click();
    await this.payDialog.waitFor();
    await this.payDialog.field(startingWith("Importe")).fill(String(amount));
  }
  async confirmPayment() {
    await this.payDialog.button("Aplicar pago").click();
    await this.payDialog.waitGone({ timeoutMs: 15000 });
  }

  async openTab(name) {
    await this.page.role("tab", name).click();
  }
  /** Waits until the payables list shows the folio's row with `text` (the lists reload after each write); answers the row's text. */
  async payableRow(folio, text) {
    const row = this.page.role("list", "Cuentas por pagar").role("button", startingWith(`OC-${folio} ·`));
    await row.waitForText(text, { timeoutMs: 15000 });
    return row.readText();
  }

  /** Opens a supplier of the suppliers tab by its name. */
  async openSupplier(name) {
    await this.page.role("list", "Proveedores").role("button", startingWith(name)).click();
    await this.page.role("region", "Estado de cuenta").waitFor({ timeoutMs: 15000 });
  }
  async printStatement() {
    await this.page.button("Imprimir estado de cuenta").click();
  }
}
