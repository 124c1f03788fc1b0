// The screens of the window as page models, and the flows that cross them.
import { screen, until } from "../locate.js";
import { openWindow } from "../session.js";
import { CashScreen } from "./cash.js";
import { DevicesPanel } from "./devices.js";
import { KeptSalesPanel } from "./keptSales.js";
import { SaleScreen } from "./sale.js";
import { SettingsScreen } from "./settings.js";
import { Shell } from "./shell.js";
import { SignInScreen, StartError, VerificationCard } from "./signIn.js";
import { WorkspaceChoice } from "./workspace.js";

export { bothThemes, photosShown, settle, settledScreenshot, waitForTheme } from "./look.js";

export class App {
  constructor(driver) {
    this.driver = driver;
    this.screen = screen(driver);
    this.signInScreen = new SignInScreen(driver);
    this.verification = new VerificationCard(driver);
    this.startError = new StartError(driver);
    this.workspace = new WorkspaceChoice(driver);
    this.shell = new Shell(driver);
    this.sale = new SaleScreen(driver);
    this.cash = new CashScreen(driver);
    this.settings = new SettingsScreen(driver);
    this.devices = new DevicesPanel(driver);
    this.keptSales = new KeptSalesPanel(driver);
  }

  /** Waits for the window to show either the sign-in form or the shell; answers which. */
  async whereStarted(timeoutMs = 20000) {
    return until(
      this.driver,
      async () => ((await this.signInScreen.isShown()) ? "sign-in" : (await this.shell.isShown()) ? "shell" : null),
      "the sign-in screen or the shell",
      { timeoutMs },
    );
  }

  /** Starts from the sign-in screen, signing out a session an earlier suite left behind. */
  async startSignedOut() {
    if ((await this.whereStarted()) === "shell") await this.shell.signOut();
    await this.signInScreen.waitUntilShown();
  }

  /** Signs in and opens the shell, taking the first branch when the window asks for one. */
  async signInToShell(email, password) {
    await this.signInScreen.waitUntilShown();
    await this.signInScreen.signIn(email, password);
    if ((await this.workspace.nextStep()) === "branch") await this.workspace.chooseBranch();
    await this.shell.waitUntilShown();
  }

  async openSale() {
    await this.shell.openModule("Venta");
    return this.sale;
  }
  async openCash() {
    await this.shell.openModule("Caja");
    await this.cash.waitUntilShown();
    return this.cash;
  }
  async openSettings(tab) {
    await this.shell.openModule("Configuración");
    await this.settings.waitUntilShown();
    if (tab) await this.settings.openTab(tab);
    return this.settings;
  }
}

/**
 * One window signed in as `email` for a whole suite. `close` signs out, so the
 * suite that follows starts from the sign-in screen with an empty vault, and
 * ends the window.
 */
export async function signedInWindow(email, password) {
  const session = await openWindow();
  const app = new App(session.driver);
  const close = async () => {
    await app.shell.signOut().catch(() => undefined);
    await session.close();
  };
  try {
    await app.startSignedOut();
    await app.signInToShell(email, password);
  } catch (error) {
    await close();
    throw error;
  }
  return { driver: session.driver, app, close };
}
