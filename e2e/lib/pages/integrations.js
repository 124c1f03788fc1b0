// "Integraciones" in settings: integration tokens, webhook endpoints, the one-time value dialog
// and the delivery log.
import { containing, screen, until } from "../locate.js";

export class IntegrationsTab {
  constructor(driver) {
    this.driver = driver;
    this.panel = screen(driver).role("region", "Integraciones");
  }

  async waitUntilShown() {
    await this.panel.button("+ Nuevo webhook").waitFor({ timeoutMs: 15000 });
  }

  /** Creates an endpoint and answers the secret the one-time dialog shows (closing it). */
  async createWebhook(name, url) {
    await this.panel.button("+ Nuevo webhook").click();
    const form = screen(this.driver).dialog("Nuevo webhook");
    await form.field("Nombre").fill(name);
    await form.field("URL HTTPS").fill(url);
    await form.button("Crear webhook").click();
    return this.takeOneTimeValue("Webhook creado correctamente", "Secreto");
  }

  /** Creates a token for another system reading the catalog; answers its value (closing the dialog). */
  async createToken(label) {
    await this.panel.button("+ Nueva integración").click();
    const form = screen(this.driver).dialog("Nueva integración");
    await form.field("Nombre de la integración").fill(label);
    await form.button("Crear token").click();
    return this.takeOneTimeValue("Token creado correctamente", "Token");
  }

  async takeOneTimeValue(title, label) {
    const dialog = screen(this.driver).dialog(title);
    await dialog.waitFor({ timeoutMs: 15000 });
    const value = await dialog.field(label).value();
    await dialog.button("Listo").click();
    await dialog.waitGone();
    return value;
  }

  item(name) {
    return this.panel.role("listitem", containing(name));
  }

  async confirm(title, submit) {
    const dialog = screen(this.driver).dialog(title);
    await dialog.button(submit).click();
    await dialog.waitGone({ timeoutMs: 15000 });
  }

  async sendTestEvent(name) {
    await this.item(name).button("Enviar evento de prueba").click();
    await this.confirm("Enviar evento de prueba", "Enviar prueba");
    await this.panel.waitForText("Evento de prueba puesto en cola.");
  }

  async revoke(label) {
    await this.item(label).button("Revocar").click();
    await this.confirm("Revocar integración", "Revocar");
    await this.panel.waitForText("Integración revocada.");
  }

  /** Opens "Ver detalles" of the endpoint; answers the log dialog. */
  async openLog(name) {
    await this.item(name).button("Ver detalles").click();
    const log = screen(this.driver).dialog(`Entregas de ${name}`);
    await log.waitFor({ timeoutMs: 15000 });
    return new DeliveryLog(this.driver, this, name, log);
  }
}

export class DeliveryLog {
  constructor(driver, tab, name, dialog) {
    Object.assign(this, { driver, tab, name, dialog });
  }

  /** The log's rows as text, newest first. */
  async rows() {
    return this.dialog
      .role("list", "Entregas")
      .role("listitem")
      .evaluate("return found.map((e) => e.innerText.replace(/\\s+/g, ' ').trim());");
  }

  async close() {
    await this.dialog.button("Cerrar").click();
    await this.dialog.waitGone();
  }

  /** Reopens the log until its first row matches `pattern` (the log is read when opened). */
  async waitForFirstRow(pattern, what, timeoutMs = 30000) {
    return until(
      this.driver,
      async () => {
        await this.close();
        const reopened = await this.tab.openLog(this.name);
        this.dialog = reopened.dialog;
        const rows = await this.rows();
        return rows.length > 0 && pattern.test(rows[0]) ? rows[0] : null;
      },
      what,
      { timeoutMs },
    );
  }

  async showAttempts() {
    await this.dialog.role("list", "Entregas").role("listitem").first().button("Ver intentos").click();
    const attempts = this.dialog.role("list", "Intentos").role("listitem");
    await attempts.first().waitFor();
    return attempts.evaluate("return found.map((e) => e.innerText.trim());");
  }

  async retryFirst() {
    // The notice lands on the tab behind this dialog; the log itself shows the outcome.
    await this.dialog.role("list", "Entregas").role("listitem").first().button("Reintentar").click();
  }
}
