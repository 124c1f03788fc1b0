// "Caja": the register's shift — opening with a float, cash movements, the
// close with a count, and the session detail with its printed cut.
import { screen } from "../locate.js";

export class CashScreen {
  constructor(driver) {
    this.driver = driver;
    this.title = screen(driver).heading("Caja", { level: 1 });
    this.dialog = screen(driver).role("dialog");
    this.detail = screen(driver).dialog("Detalle de sesión");
  }

  async waitUntilShown({ open } = {}) {
    await this.title.waitFor({ timeoutMs: 15000 });
    if (open !== undefined) await screen(this.driver).waitForText(open ? "Abierta" : "Caja cerrada", { timeoutMs: 15000 });
  }
  shows(text) {
    return screen(this.driver).shows(text);
  }

  async openShift(float) {
    await screen(this.driver).button("Abrir caja").click();
    const dialog = screen(this.driver).dialog("Abrir caja");
    await dialog.field("Fondo inicial").fill(float);
    await dialog.button("Abrir caja").click();
    await this.dialog.waitGone({ timeoutMs: 15000 });
    await screen(this.driver).waitForText("Abierta", { timeoutMs: 15000 });
  }

  /** A manual cash withdrawal ("Salida") with its reason as the list shows it ("Retiro"). */
  async withdraw(amount, reason) {
    await screen(this.driver).button("Salida").click();
    const dialog = screen(this.driver).dialog("Salida de efectivo");
    await dialog.field("Monto").fill(amount);
    await dialog.field("Motivo").choose(reason);
    await dialog.button("Confirmar salida").click();
    await this.dialog.waitGone({ timeoutMs: 15000 });
  }

  /** Starts the close; answers the dialog, which explains what the count is for. */
  async startClose() {
    await screen(this.driver).button("Cerrar caja").click();
    const dialog = screen(this.driver).dialog("Corte y cierre de caja");
    await dialog.waitFor();
    return dialog;
  }
  /** Confirms the count; answers the result's text (expected, counted, difference). */
  async confirmClose(counted) {
    const dialog = screen(this.driver).dialog("Corte y cierre de caja");
    await dialog.field("Efectivo contado").fill(counted);
    await dialog.button("Confirmar cierre").click();
    await dialog.button("Terminar").waitFor({ timeoutMs: 15000 });
    return dialog.readText();
  }
  /** Leaves the close's result for the closed session's detail. */
  async finishClose() {
    await screen(this.driver).dialog("Corte y cierre de caja").button("Terminar").click();
    await this.detail.button("Imprimir corte").waitFor({ timeoutMs: 15000 });
  }
  async printCut() {
    await this.detail.button("Imprimir corte").click();
  }
  /** Closes the session detail when it is open. */
  async closeDetail() {
    if (!(await this.detail.exists())) return;
    await this.detail.button("Cerrar").click();
    await this.detail.waitGone();
  }
}
