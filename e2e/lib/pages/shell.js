// The application shell around every module: the header (organization and
// branch, the bell, the sync badge, the user menu) and the side navigation.
import assert from "node:assert/strict";
import { dismissNotices, screen, startingWith, until } from "../locate.js";

export class Shell {
  constructor(driver) {
    this.driver = driver;
    this.header = screen(driver).role("banner");
    this.navigation = screen(driver).role("navigation", "Módulos");
    this.userButton = this.header.button("Opciones de usuario");
    this.bellButton = this.header.button(/^Notificaciones/);
    // In sight behind an open dialog too, which hides the header from the accessibility tree.
    this.syncBadge = screen(driver).get({ role: "banner", hidden: true }).get({ role: "status", hidden: true });
    this.notices = new NoticeDrawer(driver);
  }

  async waitUntilShown(timeoutMs = 15000) {
    await this.header.waitFor({ timeoutMs });
    await this.navigation.waitFor({ timeoutMs });
  }
  isShown() {
    return this.navigation.exists();
  }
  /** The header's text: organization, branch, user. */
  headerText() {
    return this.header.readText();
  }

  /** Labels of the module entries, including those folded under "Más". */
  async navigationEntries() {
    const names = await this.navigation.button(undefined, { hidden: true }).names();
    return names.filter((name) => name !== "Más");
  }

  /** Opens a module by its label, unfolding "Más" when the entry sits there. */
  async openModule(label) {
    // The entries follow the profile and permissions, which may still be arriving.
    const entry = this.navigation.get({ role: "button", name: label, hidden: true });
    const found = await entry.waitFor({ timeoutMs: 15000 }).then(
      () => true,
      () => false,
    );
    assert.ok(found, `no navigation entry "${label}" in ${(await this.navigationEntries()).join(", ")}`);
    if (!(await this.navigation.button(label).exists())) await this.navigation.button("Más").click();
    await this.navigation.button(label).click();
  }

  /** Opens "Opciones de usuario" and picks the entry whose text starts with `text`. */
  async chooseUserMenuItem(text) {
    await this.userButton.click();
    await screen(this.driver).role("menu").role("menuitem", startingWith(text)).click();
  }
  async signOut() {
    await this.chooseUserMenuItem("Cerrar sesión");
    await screen(this.driver).heading("Iniciar sesión").waitFor({ timeoutMs: 15000 });
  }
  /** "Apariencia · Claro", "Apariencia · Oscuro", "Apariencia · Sistema". */
  async chooseTheme(label) {
    await this.chooseUserMenuItem(`Apariencia · ${label}`);
  }
  async waitMenuClosed() {
    await screen(this.driver).role("menu").waitGone();
  }

  /** The sync badge's state and detail as announced ("Actualizado", "Sin conexión. …"). */
  syncState() {
    return this.syncBadge.name();
  }
  async waitForSync(state, timeoutMs) {
    await until(this.driver, async () => (await this.syncState()).startsWith(state), `the sync badge to read "${state}"`, {
      timeoutMs,
    }).catch(async (error) => {
      throw new Error(`${error.message}\nsync badge: ${await this.syncState().catch(() => "none")}`);
    });
  }

  bellLabel() {
    return this.bellButton.name();
  }
  async openNotices() {
    await this.bellButton.click();
    await this.notices.drawer.waitFor();
  }
  dismissNotices() {
    return dismissNotices(this.driver);
  }
}

/** The bell's drawer "Notificaciones". */
export class NoticeDrawer {
  constructor(driver) {
    this.driver = driver;
    this.drawer = screen(driver).dialog("Notificaciones");
    this.titles = this.drawer.role("listitem").button();
  }

  async waitForNotices(timeoutMs = 15000) {
    await this.titles.waitFor({ timeoutMs });
  }
  titleTexts() {
    return this.titles.names();
  }
  async unreadCount() {
    const text = (await this.drawer.text(/^\d+ sin leer$/).readText()).trim();
    return Number(/^(\d+)/.exec(text)[1]);
  }
  async waitForUnreadCount(count) {
    await this.drawer.text(`${count} sin leer`).waitFor({ timeoutMs: 15000 });
  }

  /**
   * The notices still unread, by title. The drawer marks them only by their
   * look (no text or state says it), so this reads the item's class.
   */
  async unreadTitles() {
    return this.driver.executeScript(
      `return [...arguments[0].querySelectorAll('li.vk-news__item--unread button')].map((b) => b.textContent.trim())`,
      await this.drawer.element(),
    );
  }
  async isUnread(title) {
    return (await this.unreadTitles()).includes(title);
  }
  async read(title) {
    await this.drawer.role("listitem").button(title).click();
  }
  /** Whether the notice shows its whole text. */
  async isExpanded(title) {
    return (await this.drawer.role("listitem").button(title).attribute("aria-expanded")) === "true";
  }
  async close() {
    await this.driver.actions().sendKeys("\uE00C").perform();
    await this.drawer.waitGone();
  }
}
