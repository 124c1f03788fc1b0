// "Dispositivos" in settings: the branch's registered equipment, a test of
// each, and the form that adds one.
import { screen, until } from "../locate.js";

export class DevicesPanel {
  constructor(driver) {
    this.driver = driver;
    this.panel = screen(driver).role("region", "Equipos y periféricos");
    this.form = this.panel.role("region", "Añadir nuevo equipo (Avanzado)");
  }

  async waitUntilShown() {
    await this.form.waitFor({ timeoutMs: 15000 });
  }

  /** Registers a device for the whole branch; waits until it is listed. */
  async add({ capability, connection, name }) {
    await this.form.field("Dispositivo").choose(capability);
    await this.form.field("Conexión").choose(connection);
    await this.form.field("Nombre").fill(name);
    await until(this.driver, async () => (await this.form.field("Nombre").value()) === name, `the name "${name}" typed`);
    await this.form.button("Guardar configuración").click();
    await this.device(name).waitFor({ timeoutMs: 15000 });
  }

  /** The list entry of the device named `name`. */
  device(name) {
    return this.panel.role("listitem", name);
  }
  testButton(name) {
    return this.device(name).button("Probar equipo");
  }

  /** Presses "Probar equipo" of the device and answers the message it leaves. */
  async test(name) {
    await this.testButton(name).click({ timeoutMs: 15000 });
    const messages = this.panel.get({ role: /^(status|alert)$/ });
    return until(
      this.driver,
      async () => (await messages.evaluate("return found.map((e) => e.innerText.trim());")).find((t) => t && !t.startsWith("Cargando")),
      `a message after testing "${name}"`,
      { timeoutMs: 15000 },
    );
  }

  /** Closes the message a test left. */
  async closeMessage() {
    await this.panel.button("Cerrar").click();
    await this.panel.button("Cerrar").waitGone();
  }
}
