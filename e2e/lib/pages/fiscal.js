// Invoicing as the window shows it: Settings → "Facturación", the customer's
// "Datos fiscales" dialog and the CFDI actions under a sale's ticket.
import { screen } from "../locate.js";

export class FiscalSettingsTab {
  constructor(driver) {
    this.driver = driver;
    this.panel = screen(driver).role("tabpanel");
  }

  /** Fills the issuer's data, switches invoicing on and saves; waits for the confirmation. */
  async configureIssuer({ rfc, legalName, regime, postalCode }) {
    await this.panel.field("RFC emisor").fill(rfc);
    await this.panel.field("Razón social").fill(legalName);
    await this.panel.field("Régimen fiscal").fill(regime);
    await this.panel.field("Código postal fiscal").fill(postalCode);
    const enabled = this.panel.role("checkbox", "Facturación habilitada");
    if ((await enabled.attribute("checked")) === null) await enabled.click();
    await this.panel.button("Guardar").click();
    await this.panel.waitForText("Configuración fiscal guardada.", { timeoutMs: 15000 });
  }
}

export class ReceiverDialog {
  constructor(driver) {
    this.driver = driver;
    this.dialog = screen(driver).dialog("Datos fiscales");
  }

  async open() {
    await screen(this.driver).button("Datos fiscales").click();
    await this.dialog.field("RFC").waitFor({ timeoutMs: 15000 });
  }
  async save({ rfc, legalName, regime, postalCode, use }) {
    await this.dialog.field("RFC").fill(rfc);
    await this.dialog.field("Razón social").fill(legalName);
    await this.dialog.field("Régimen fiscal").fill(regime);
    await this.dialog.field("Código postal fiscal").fill(postalCode);
    await this.dialog.field("Uso CFDI").fill(use);
    await this.dialog.button("Guardar datos fiscales").click();
    await this.dialog.waitGone({ timeoutMs: 15000 });
  }
}

/** The "Factura electrónica" section of the open ticket. */
export class TicketInvoice {
  constructor(driver) {
    this.driver = driver;
    this.section = screen(driver)
      .dialog(/^Venta /)
      .role("region", "Factura electrónica");
  }

  async issue() {
    await this.section.button("Facturar").click();
  }
  async retry() {
    await this.section.button("Reintentar").click();
  }
  /** Waits for an issued document; answers its folio fiscal. */
  async waitIssued() {
    const line = await this.section.text(/^Folio fiscal /).readText({ timeoutMs: 20000 });
    return line.replace(/^Folio fiscal /, "").trim();
  }
  async waitForText(text) {
    await this.section.waitForText(text, { timeoutMs: 20000 });
  }
  async download(kind) {
    await this.section.button(kind === "xml" ? "Descargar XML" : "Descargar / imprimir PDF").click();
  }
  async cancel() {
    await this.section.button("Cancelar CFDI (motivo 02)").click();
    await this.section.button("Cancelar CFDI (motivo 02)").waitGone({ timeoutMs: 15000 });
  }
}
