// "Cobrar venta" and what follows it: the payment rows, the completion (and
// its retry when the result is unconfirmed), the sale's ticket and the local
// receipt of a sale kept offline.
import assert from "node:assert/strict";
import { screen } from "../locate.js";

export class CheckoutDialog {
  constructor(driver) {
    this.driver = driver;
    this.dialog = screen(driver).dialog("Cobrar venta");
    this.rows = this.dialog.role("list", "Pagos").role("listitem");
    this.ticket = new SaleTicket(driver);
    this.receipt = new OfflineReceipt(driver);
  }

  async waitUntilShown() {
    await this.dialog.waitFor();
    await this.amountField(1).waitFor();
  }
  shows(text) {
    return this.dialog.shows(text);
  }
  async waitForText(text, timeoutMs) {
    await this.dialog.waitForText(text, { timeoutMs });
  }

  /** The fields of payment row `n` (from 1). */
  amountField(n) {
    return this.rows.nth(n - 1).field("Importe aplicado");
  }
  receivedField(n) {
    return this.rows.nth(n - 1).field("Efectivo recibido");
  }
  methodField(n) {
    return this.rows.nth(n - 1).field("Método");
  }

  async setAmount(n, text) {
    await this.amountField(n).fill(text);
  }
  async setReceived(n, text) {
    await this.receivedField(n).fill(text);
  }
  /** Changes row `n`'s method by its label ("Tarjeta"); a non-cash row has no received field. */
  async chooseMethod(n, label) {
    await this.methodField(n).choose(label);
    if (label !== "Efectivo") await this.receivedField(n).waitGone();
  }
  async addPaymentMethod() {
    await this.dialog.button("Agregar método de pago").click();
  }

  async complete() {
    await this.dialog.button("Completar venta").click();
  }
  /** The retry offered while a completion's result is unconfirmed. */
  async retrySameSale() {
    await this.dialog.button("Reintentar la misma venta").click();
  }
  async waitForRetry(timeoutMs = 30000) {
    await this.dialog.button("Reintentar la misma venta").waitFor({ timeoutMs });
  }

  /** Completes the sale and waits for its ticket; answers the folio and the ticket's text. */
  async completeAndSeeTicket() {
    await this.complete();
    return this.ticket.waitUntilShown();
  }
}

/** The ticket of a completed sale, a dialog titled "Venta <folio>". */
export class SaleTicket {
  constructor(driver) {
    this.driver = driver;
    this.dialog = screen(driver).dialog(/^Venta /);
  }

  async waitUntilShown(timeoutMs = 20000) {
    await this.dialog.button("Imprimir ticket").waitFor({ timeoutMs });
    const text = await this.dialog.readText();
    const folio = /Folio (\S+)/.exec(text);
    assert.ok(folio, `no folio on the ticket:\n${text}`);
    return { folio: folio[1], ticket: text };
  }
  async print() {
    await this.dialog.button("Imprimir ticket").click();
  }
  /** Waits until printing has ended and the ticket's buttons take input again. */
  async waitUntilIdle(timeoutMs = 20000) {
    await this.dialog.button("Imprimir ticket", { disabled: false }).waitFor({ timeoutMs });
  }
  async close() {
    await closeDialog(this.driver, this.dialog);
  }
}

/** "Comprobante local pendiente": a cash sale kept on this computer until the service takes it. */
export class OfflineReceipt {
  constructor(driver) {
    this.driver = driver;
    this.dialog = screen(driver).dialog("Comprobante local pendiente");
  }

  /** Waits for the receipt; answers its text. */
  async waitUntilShown(timeoutMs = 30000) {
    await this.dialog.button("Imprimir comprobante local").waitFor({ timeoutMs });
    return this.dialog.readText();
  }
  async close() {
    await closeDialog(this.driver, this.dialog);
  }
}

async function closeDialog(driver, dialog) {
  await dialog.button("Cerrar").click();
  await screen(driver).role("dialog").waitGone();
}
