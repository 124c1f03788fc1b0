// The session screens before a workspace: the sign-in form, the e-mail
// verification card and the start-up error.
import { screen } from "../locate.js";

export class SignInScreen {
  constructor(driver) {
    this.driver = driver;
    this.title = screen(driver).heading("Iniciar sesión");
    this.email = screen(driver).field("Correo");
    this.password = screen(driver).field("Contraseña");
  }

  async waitUntilShown(timeoutMs = 15000) {
    await this.title.waitFor({ timeoutMs });
    await this.email.waitFor({ timeoutMs });
  }
  isShown() {
    return this.title.exists();
  }

  async signIn(email, password) {
    await this.email.fill(email);
    await this.password.fill(password);
    await screen(this.driver).button("Iniciar sesión").click();
  }

  /** The message under the password field (the service's reason for a refusal). */
  async waitForError(text) {
    await screen(this.driver).waitForText(text, { timeoutMs: 15000 });
  }
}

export class VerificationCard {
  constructor(driver) {
    this.driver = driver;
    this.title = screen(driver).heading("Verifica tu correo");
  }

  async waitUntilShown() {
    await this.title.waitFor({ timeoutMs: 15000 });
  }
  shows(text) {
    return screen(this.driver).shows(text);
  }
  async resend() {
    await screen(this.driver).button("Reenviar correo").click();
  }
  /** The resend button's label while it counts down ("Reenviar correo en 60 s"). */
  async countdownLabel() {
    return screen(this.driver)
      .button(/^Reenviar correo en /)
      .name();
  }
  async back() {
    await screen(this.driver).button("Volver a iniciar sesión").click();
  }
}

/** The whole-window failure of the start-up session check. */
export class StartError {
  constructor(driver) {
    this.driver = driver;
    this.title = screen(driver).heading("No fue posible iniciar VESKAR");
  }

  async waitUntilShown() {
    await this.title.waitFor({ timeoutMs: 15000 });
  }
  shows(text) {
    return screen(this.driver).shows(text);
  }
  async retry() {
    await screen(this.driver).button("Reintentar").click();
  }
}
