// "Ventas guardadas sin conexión": the kept sales the service has not
// recorded, opened from the sync badge, with "Cobrar de nuevo" and
// "Descartar" for a refused one; and the question asked before signing out
// while such sales wait.
import { screen } from "../locate.js";

export class KeptSalesPanel {
  constructor(driver) {
    this.driver = driver;
    this.panel = screen(driver).dialog("Ventas guardadas sin conexión");
    this.badgeButton = screen(driver)
      .role("banner")
      .button(/^Ventas guardadas sin conexión/);
    this.leaveQuestion = screen(driver).dialog("Ventas sin sincronizar");
  }

  async openFromBadge() {
    await this.badgeButton.click();
    await this.panel.waitFor();
  }
  /** The card of the kept sale whose local reference is `reference`. */
  sale(reference) {
    return this.panel.role("listitem", `Venta guardada ${reference}`);
  }
  async waitForSale(reference, timeoutMs = 15000) {
    await this.sale(reference).waitFor({ timeoutMs });
  }
  saleText(reference) {
    return this.sale(reference).readText();
  }
  /** "Cobrar de nuevo": the panel closes and the sale screen takes the sale. */
  async recharge(reference) {
    await this.sale(reference).button("Cobrar de nuevo").click();
    await this.panel.waitGone();
  }
  async showSettled() {
    await this.panel.role("tab", "Resueltas").click();
  }
  async close() {
    await this.driver.actions().sendKeys("\uE00C").perform();
    await this.panel.waitGone();
  }

  /** The question before signing out: its text, then the button `choice` pressed. */
  async answerLeaveQuestion(choice) {
    await this.leaveQuestion.waitFor({ timeoutMs: 15000 });
    const text = await this.leaveQuestion.readText();
    await this.leaveQuestion.button(choice).click();
    await this.leaveQuestion.waitGone();
    return text;
  }
}
