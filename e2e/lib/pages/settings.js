// "Configuración": its tabs and the business profile ("Negocio").
import assert from "node:assert/strict";
import { screen, until } from "../locate.js";

export class SettingsScreen {
  constructor(driver) {
    this.driver = driver;
    this.title = screen(driver).heading("Configuración", { level: 1 });
    this.tabList = screen(driver).role("tablist", "Secciones de configuración");
    this.businessType = screen(driver).field("Giro del negocio");
  }

  async waitUntilShown() {
    await this.title.waitFor({ timeoutMs: 15000 });
  }
  isShown() {
    return this.title.exists();
  }
  async tabs() {
    await this.tabList.role("tab").waitFor({ timeoutMs: 15000 });
    return this.tabList.role("tab").names();
  }

  async openTab(label) {
    await this.waitUntilShown();
    const tab = this.tabList.role("tab", label);
    assert.ok(
      await tab.waitFor({ timeoutMs: 15000 }).then(
        () => true,
        () => false,
      ),
      `no settings tab "${label}" in ${(await this.tabs()).join(", ")}`,
    );
    if (!(await this.tabList.role("tab", label, { selected: true }).exists())) {
      // The tabs select on pointer down, and WebKit's driver refuses to act on
      // some of them as elements; the choice is made the way a pointer makes it.
      await this.driver.executeScript(
        `const tab = arguments[0];
         tab.focus();
         tab.dispatchEvent(new PointerEvent('pointerdown', { bubbles: true, button: 0, pointerType: 'mouse' }));
         tab.dispatchEvent(new MouseEvent('mousedown', { bubbles: true, button: 0 }));
         tab.click();`,
        await tab.element(),
      );
    }
    await this.tabList.role("tab", label, { selected: true }).waitFor();
  }

  /** The stored key of the chosen business type ("grocery", "barber"). */
  async businessTypeKey() {
    await this.businessType.waitFor();
    return this.businessType.value();
  }
  async chooseBusinessType(key) {
    await this.businessType.chooseValue(key);
    await until(this.driver, async () => (await this.businessType.value()) === key, `business type "${key}" chosen`);
  }
  async save() {
    await screen(this.driver).button("Guardar configuración").click();
  }
}
