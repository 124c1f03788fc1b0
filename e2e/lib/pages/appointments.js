// The agenda of a service business: the provider columns with their cards,
// "Nueva cita" (customer, services, provider, day and a free slot), the
// appointment's detail with its status buttons, and "Registrar anticipo".
import { screen, startingWith } from "../locate.js";

const SLOT = /^\d{1,2}:\d{2}/;

export class AgendaScreen {
  constructor(driver) {
    this.driver = driver;
    this.toolbar = screen(driver).role("toolbar", "Agenda");
    this.newDialog = screen(driver).dialog("Nueva cita");
    this.detail = screen(driver).dialog("Detalle de cita");
    this.deposit = screen(driver).dialog("Registrar anticipo");
  }

  async waitUntilShown() {
    await this.toolbar.waitFor({ timeoutMs: 20000 });
    await screen(this.driver).text("Cargando agenda").waitGone({ timeoutMs: 20000 });
  }
  /** Shows the agenda of `day` (YYYY-MM-DD). */
  async showDay(day) {
    await this.toolbar.field("Fecha").pickDate(day);
  }
  /** A provider's column. */
  column(provider) {
    return screen(this.driver).role("region", provider);
  }

  /**
   * "Nueva cita" for a registered customer found by name, with one service,
   * the provider and the day; answers the slots offered.
   */
  async startBooking({ customer, service, provider, day }) {
    await screen(this.driver).button("Nueva cita").click();
    await this.newDialog.waitFor();
    await this.newDialog.field(/^Buscar /).fill(customer);
    await this.newDialog.role("list", "Resultados de clientes").button(startingWith(customer)).click({ timeoutMs: 15000 });
    await this.newDialog.role("checkbox", startingWith(service)).click();
    await this.newDialog.field(provider.word).choose(provider.name);
    await this.newDialog.field("Fecha").pickDate(day);
    await this.newDialog.button(SLOT).waitFor({ timeoutMs: 15000 });
    return this.newDialog.button(SLOT).names();
  }
  async chooseSlot(time) {
    await this.newDialog.button(time).click();
    await this.newDialog.button(time, { pressed: true }).waitFor();
  }
  async confirmBooking() {
    await this.newDialog.button("Confirmar cita").click();
    await this.newDialog.waitGone({ timeoutMs: 15000 });
    await this.detail.waitFor({ timeoutMs: 15000 });
  }

  /** Opens the card in a provider's column by the customer it names. */
  async open(provider, customer) {
    await this.column(provider).button(new RegExp(customer)).click();
    await this.detail.waitFor({ timeoutMs: 15000 });
  }
  /** The detail's "Estado". */
  status() {
    return this.detail.evaluate(`const term = [...found[0].querySelectorAll("dt")].find((dt) => dt.textContent === "Estado");
      return term?.nextElementSibling?.textContent ?? null;`);
  }
  /** Presses a status button ("Check-in", "Iniciar", "Completar" …) and waits for the label it leads to. */
  async moveTo(button, label) {
    await this.detail.button(button).click();
    await this.detail.text(label).waitFor({ timeoutMs: 15000 });
  }
  async closeDetail() {
    await this.driver.actions().sendKeys("\uE00C").perform();
    await this.detail.waitGone();
  }

  /** "Anticipo" with an amount in cash into the open session of `register`; the dialog stays open. */
  async fillCashDeposit(amount, register) {
    await this.detail.button("Anticipo").click();
    await this.deposit.waitFor({ timeoutMs: 15000 });
    await this.deposit.field("Importe").fill(amount);
    await this.deposit.field("Método").choose("Efectivo");
    await this.deposit.field("Sesión de caja").choose(register);
  }
  async submitDeposit() {
    await this.deposit.button("Registrar anticipo", { disabled: false }).click();
  }
}
