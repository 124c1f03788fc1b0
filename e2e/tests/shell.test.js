// The application shell on the real window against the stand-in service: the
// notification bell, the window theme following the page, the cashier's
// smaller navigation and a business-type change that reshapes the navigation
// without a reload. Skipped without the sandbox.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { By } from "selenium-webdriver";
import { callHost, openWindow, saveScreenshot, waitFor } from "../lib/session.js";
import {
  bothThemes,
  chooseUserMenuItem,
  hasText,
  heading,
  navigationEntries,
  openModule,
  openSettingsTab,
  settingsTabs,
  settle,
  signInToShell,
  signOut,
  SHELL_READY,
} from "../lib/ui.js";

const sandbox = process.env.VESKAR_SANDBOX_URL;






/** Picks an option of the native "Giro del negocio" select the way a user's choice arrives. */
async function chooseBusinessType(driver, key) {
  await driver.executeScript(
    `const select = [...document.querySelectorAll('.vk-profile-editor select')][0];
     const setter = Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, 'value').set;
     setter.call(select, arguments[0]);
     select.dispatchEvent(new Event('change', { bubbles: true }));`,
    key,
  );
  await waitFor(driver, `return document.querySelector('.vk-profile-editor select').value === ${JSON.stringify(key)}`);
}



async function unreadCount(driver) {
  const text = await driver.executeScript("return document.querySelector('.vk-news__count')?.textContent ?? ''");
  const match = /^(\d+) sin leer$/.exec(text.trim());
  assert.ok(match, `unexpected unread counter "${text}"`);
  return Number(match[1]);
}

describe("application shell", { skip: sandbox ? false : "VESKAR_SANDBOX_URL is not set" }, () => {
  let session;
  let ownerEntries;
  before(async () => {
    session = await openWindow();
    const { driver } = session;
    // An earlier suite may have left a session behind; start from the sign-in screen.
    await waitFor(driver, `return document.querySelector('input[name=email]') || document.querySelector('button.vk-user')`, 20000);
    if (await driver.executeScript("return !!document.querySelector('button.vk-user')")) await signOut(driver);
  });
  after(async () => session?.close());

  it("opens the bell's drawer; reading a notice marks it read and lowers the unread counter", async () => {
    const { driver } = session;
    await signInToShell(driver, "dueno@demo.veskar.mx", "Esperanza2026");
    ownerEntries = await navigationEntries(driver);
    // The bell's first refresh fills the badge.
    await waitFor(driver, "return !!document.querySelector('.vk-bell__badge')", 15000);
    const label = await driver.executeScript("return document.querySelector('.vk-bell button').getAttribute('aria-label')");
    assert.match(label, /^Notificaciones \(\d+ sin leer\)$/);
    await (await driver.findElement(By.css(".vk-bell button"))).click();
    await waitFor(driver, "return document.querySelectorAll('.vk-news__item').length > 0", 15000);
    const titles = await driver.executeScript("return [...document.querySelectorAll('.vk-news__title')].map((t) => t.textContent.trim())");
    assert.ok(titles.includes("Bienvenido a VESKAR"), `notices listed: ${titles.join(", ")}`);
    const before = await unreadCount(driver);
    assert.ok(before > 0, "no unread notice to read");
    assert.equal(label, `Notificaciones (${before} sin leer)`);
    const unread = await driver.findElements(By.css(".vk-news__item--unread .vk-news__title"));
    const title = (await unread[0].getText()).trim();
    await unread[0].click();
    await waitFor(driver, `return document.querySelector('.vk-news__count')?.textContent.trim() === '${before - 1} sin leer'`, 15000);
    const item = await driver.executeScript(
      `const item = [...document.querySelectorAll('.vk-news__item')].find((i) => i.querySelector('.vk-news__title').textContent.trim() === arguments[0]);
       return { unread: item.classList.contains('vk-news__item--unread'), expanded: item.querySelector('.vk-news__title').getAttribute('aria-expanded') };`,
      title,
    );
    assert.deepEqual(item, { unread: false, expanded: "true" });
    await settle(driver);
    await saveScreenshot(driver, "shell-bell");
    // The badge behind the drawer agrees with the drawer.
    await driver.actions().sendKeys("\uE00C").perform();
    await waitFor(driver, "return !document.querySelector('.vk-news')");
    const after = await driver.executeScript("return document.querySelector('.vk-bell button').getAttribute('aria-label')");
    assert.equal(after, before - 1 > 0 ? `Notificaciones (${before - 1} sin leer)` : "Notificaciones");
  });

  it("gives the window the page's theme", async () => {
    const { driver } = session;
    for (const [label, theme] of [["Oscuro", "dark"], ["Claro", "light"], ["Oscuro", "dark"], ["Claro", "light"]]) {
      await chooseUserMenuItem(driver, `Apariencia · ${label}`);
      await waitFor(driver, `return document.documentElement.getAttribute('data-theme') === '${theme}'`);
      const deadline = Date.now() + 10000;
      let answer;
      for (;;) {
        answer = await callHost(driver, "plugin:window|theme", { label: "main" });
        if ((answer.ok && answer.value === theme) || Date.now() > deadline) break;
        await new Promise((r) => setTimeout(r, 100));
      }
      assert.deepEqual(answer, { ok: true, value: theme });
    }
    await waitFor(driver, "return !document.querySelector('.vk-menu')");
  });

  it("gives the cashier fewer modules than the owner and no business tab", async () => {
    const { driver } = session;
    await signOut(driver);
    await signInToShell(driver, "cajero@demo.veskar.mx", "Cajero2026");
    const cashierEntries = await navigationEntries(driver);
    assert.ok(ownerEntries.length > 0);
    assert.ok(
      cashierEntries.length < ownerEntries.length,
      `cashier: ${cashierEntries.join(", ")} / owner: ${ownerEntries.join(", ")}`,
    );
    for (const entry of cashierEntries) assert.ok(ownerEntries.includes(entry), `cashier-only entry "${entry}"`);
    for (const absent of ["Compras", "Proveedores", "Stock", "Productos", "Estadísticas"]) {
      assert.ok(!cashierEntries.includes(absent), `cashier sees "${absent}"`);
    }
    if (cashierEntries.includes("Configuración")) {
      await openModule(driver, "Configuración");
      await waitFor(driver, heading("Configuración"));
      const tabs = await settingsTabs(driver);
      assert.ok(!tabs.includes("Negocio"), `cashier's settings tabs: ${tabs.join(", ")}`);
    }
    await settle(driver);
    await saveScreenshot(driver, "shell-cashier");
    await signOut(driver);
  });

  // Last: it changes the organization's business type for the rest of the run, then puts it back.
  it("reshapes the navigation without a reload after the owner changes the business type", async () => {
    const { driver } = session;
    if (await driver.executeScript("return !!document.querySelector('button.vk-user')")) await signOut(driver);
    await signInToShell(driver, "dueno@demo.veskar.mx", "Esperanza2026");
    const beforeEntries = await navigationEntries(driver);
    assert.deepEqual(beforeEntries, ownerEntries);
    await openModule(driver, "Configuración");
    await waitFor(driver, heading("Configuración"));
    await openSettingsTab(driver, "Negocio");
    await waitFor(driver, "return !!document.querySelector('.vk-profile-editor select')");
    assert.equal(await driver.executeScript("return document.querySelector('.vk-profile-editor select').value"), "grocery");
    await bothThemes(driver, "shell-settings-negocio");
    // Marks the document: a reload would lose it.
    await driver.executeScript("window.__shellScenarioMark = 'kept'");

    await chooseBusinessType(driver, "barber");
    await waitFor(driver, hasText("Revisa las funciones recomendadas para este giro. Guarda para aplicar los cambios."));
    // Nothing changes before the save.
    assert.deepEqual(await navigationEntries(driver), beforeEntries);
    await (await driver.findElement(By.xpath("//button[normalize-space(.)='Guardar configuración']"))).click();
    await waitFor(
      driver,
      `const now = [...document.querySelectorAll('.vk-shell__sidebar nav.vk-nav .vk-nav__item:not(.vk-nav__more-toggle) .vk-nav__label')].map((l) => l.textContent.trim());
       return JSON.stringify(now) !== ${JSON.stringify(JSON.stringify(beforeEntries))}`,
      15000,
    );
    const afterEntries = await navigationEntries(driver);
    assert.equal(await driver.executeScript("return window.__shellScenarioMark"), "kept");
    // A barber shop books appointments and keeps neither purchases nor stock.
    assert.ok(afterEntries.some((entry) => !beforeEntries.includes(entry)), `after: ${afterEntries.join(", ")}`);
    for (const gone of ["Compras", "Stock", "Proveedores"]) {
      assert.ok(beforeEntries.includes(gone), `before: ${beforeEntries.join(", ")}`);
      assert.ok(!afterEntries.includes(gone), `"${gone}" stayed: ${afterEntries.join(", ")}`);
    }
    // The settings screen stays open on the saved profile.
    assert.ok(await driver.executeScript(heading("Configuración")));
    assert.equal(await driver.executeScript("return document.querySelector('.vk-profile-editor select').value"), "barber");
    await settle(driver);
    await saveScreenshot(driver, "shell-settings-negocio-saved");

    // Back to the seeded type, which brings the first navigation back, for the suites that follow.
    await chooseBusinessType(driver, "grocery");
    await (await driver.findElement(By.xpath("//button[normalize-space(.)='Guardar configuración']"))).click();
    await waitFor(
      driver,
      `const now = [...document.querySelectorAll('.vk-shell__sidebar nav.vk-nav .vk-nav__item:not(.vk-nav__more-toggle) .vk-nav__label')].map((l) => l.textContent.trim());
       return JSON.stringify(now) === ${JSON.stringify(JSON.stringify(beforeEntries))}`,
      15000,
    );
    await signOut(driver);
  });
});
