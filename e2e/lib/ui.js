// What the scenarios do on the interface: find buttons, sign in, use the
// user menu, and let the window settle before a screenshot.
import assert from "node:assert/strict";
import { By } from "selenium-webdriver";
import { saveScreenshot, waitFor } from "./session.js";

export const heading = (text) =>
  `return [...document.querySelectorAll('h1')].some((h) => h.textContent.trim() === ${JSON.stringify(text)})`;
export const hasText = (text) => `return document.body.innerText.includes(${JSON.stringify(text)})`;

export async function button(driver, text) {
  const found = await driver.findElements(By.xpath(`//button[normalize-space(.)=${JSON.stringify(text)}]`));
  assert.ok(found.length > 0, `no button "${text}"`);
  return found[0];
}

/**
 * Presses the button reading `text`: the open dialog's when a dialog is open (the
 * screen behind it is not reachable), scrolled into view first, since the
 * driver does not scroll nested scroll areas itself.
 */
export async function pressButton(driver, text) {
  const inDialog = await driver.findElements(
    By.xpath(`//*[@role='dialog' or @role='alertdialog']//button[normalize-space(.)=${JSON.stringify(text)}]`),
  );
  const target = inDialog.length > 0 ? inDialog[inDialog.length - 1] : await button(driver, text);
  await clickElement(driver, target);
}

/** Closes the notices the bell announced, as a person would when one covers what they need. */
export async function dismissNotices(driver) {
  await driver.executeScript(
    "document.querySelectorAll('.vk-news-toast button[aria-label^=\"Cerrar aviso\"]').forEach((b) => b.click())",
  );
  await waitFor(driver, "return !document.querySelector('.vk-news-toast')");
}

/** Clicks an element scrolled into view; a notice lying over it is closed first. */
export async function clickElement(driver, element) {
  await driver.executeScript("arguments[0].scrollIntoView({ block: 'center', inline: 'nearest' })", element);
  try {
    await element.click();
  } catch (error) {
    if (error?.name !== "ElementClickInterceptedError") throw error;
    await dismissNotices(driver);
    await element.click();
  }
}

/** Lets entry animations finish and the window draw the current state before a screenshot. */
export async function settle(driver) {
  await waitFor(driver, "return document.getAnimations().every((a) => a.playState !== 'running')");
  await driver.executeAsyncScript(`const done = arguments[0];
    requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(done, 250)));`);
}

/**
 * Screenshots of the current screen in the light and the dark theme, switched
 * with the appearance selector when the screen has one.
 */
export async function bothThemes(driver, name) {
  const selector = (await driver.findElements(By.css(".vk-appearance"))).length > 0;
  for (const [label, theme] of [["Claro", "light"], ["Oscuro", "dark"]]) {
    if (selector) await pressButton(driver, label);
    else await driver.executeScript(`document.documentElement.setAttribute('data-theme', '${theme}')`);
    await waitFor(driver, `return document.documentElement.getAttribute('data-theme') === '${theme}'`);
    await settle(driver);
    await saveScreenshot(driver, `${name}-${theme}`);
  }
}

/** Opens "Opciones de usuario" and picks the entry that starts with `text`. */
export async function chooseUserMenuItem(driver, text) {
  await (await driver.findElement(By.css("button.vk-user"))).click();
  const xpath = `//*[@role='menuitem' and starts-with(normalize-space(.), ${JSON.stringify(text)})]`;
  await waitFor(driver, `return !!document.evaluate(${JSON.stringify(xpath)}, document, null, 9, null).singleNodeValue`);
  await (await driver.findElement(By.xpath(xpath))).click();
}

export async function signIn(driver, email, password) {
  const emailInput = await driver.findElement(By.css("input[name=email]"));
  await emailInput.clear();
  await emailInput.sendKeys(email);
  const passwordInput = await driver.findElement(By.css("input[name=password]"));
  await passwordInput.clear();
  await passwordInput.sendKeys(password);
  await pressButton(driver, "Iniciar sesión");
}

export const SHELL_READY =
  "return !!document.querySelector('.vk-shell__header') && !!document.querySelector('.vk-shell__sidebar nav.vk-nav')";

/** Labels of the side bar's module entries, including those folded under "Más". */
export async function navigationEntries(driver) {
  return driver.executeScript(
    `return [...document.querySelectorAll('.vk-shell__sidebar nav.vk-nav .vk-nav__item:not(.vk-nav__more-toggle) .vk-nav__label')]
       .map((label) => label.textContent.trim())`,
  );
}

export async function openModule(driver, label) {
  const entries = await driver.findElements(By.css(".vk-shell__sidebar nav.vk-nav .vk-nav__item:not(.vk-nav__more-toggle)"));
  // Entries folded under "Más" are not displayed, so their text is read from the page.
  const labels = [];
  for (const entry of entries) labels.push((await driver.executeScript("return arguments[0].textContent", entry)).trim());
  const index = labels.indexOf(label);
  assert.ok(index >= 0, `no navigation entry "${label}" in ${labels.join(", ")}`);
  if (!(await entries[index].isDisplayed())) await (await driver.findElement(By.css(".vk-shell__sidebar .vk-nav__more-toggle"))).click();
  await entries[index].click();
}

export async function settingsTabs(driver) {
  return driver.executeScript("return [...document.querySelectorAll('.vk-settings__tabs [role=tab]')].map((t) => t.textContent.trim())");
}

export async function openSettingsTab(driver, label) {
  await waitFor(driver, "return document.querySelectorAll('.vk-settings__tabs [role=tab]').length > 0", 15000);
  // The tab strip's tabs select on pointer down, and WebKit's driver refuses to
  // act on some of them as elements; the choice is made the way a pointer makes it.
  const found = await driver.executeScript(
    `const tab = [...document.querySelectorAll('.vk-settings__tabs [role=tab]')].find((t) => t.textContent.trim() === arguments[0]);
     if (!tab) return false;
     if (tab.getAttribute('aria-selected') !== 'true') {
       tab.focus();
       tab.dispatchEvent(new PointerEvent('pointerdown', { bubbles: true, button: 0, pointerType: 'mouse' }));
       tab.dispatchEvent(new MouseEvent('mousedown', { bubbles: true, button: 0 }));
       tab.click();
     }
     return true;`,
    label,
  );
  assert.ok(found, `no settings tab "${label}"`);
  await waitFor(driver, `return [...document.querySelectorAll('.vk-settings__tabs [role=tab]')]
    .some((t) => t.textContent.trim() === ${JSON.stringify(label)} && t.getAttribute('aria-selected') === 'true')`);
}

export async function signInToShell(driver, email, password) {
  await waitFor(driver, "return !!document.querySelector('input[name=email]')", 15000);
  await signIn(driver, email, password);
  await waitFor(driver, "return document.body.innerText.includes('Elige una sucursal de') || !!document.querySelector('.vk-shell__sidebar nav.vk-nav')", 15000);
  if (await driver.executeScript(hasText("Elige una sucursal de"))) {
    await (await driver.findElements(By.css(".vk-choice")))[0].click();
  }
  await waitFor(driver, SHELL_READY, 15000);
}

export async function signOut(driver) {
  await chooseUserMenuItem(driver, "Cerrar sesión");
  await waitFor(driver, heading("Iniciar sesión"), 15000);
}

/** The form control whose label reads `label` (the kit wires labels with `for`), or whose aria-label does. */
export async function fieldByLabel(driver, label) {
  const element = await driver.executeScript(
    `const wanted = arguments[0];
     const byLabel = [...document.querySelectorAll('label')].find((l) => l.textContent.trim().replace(/\\s*\\*$/, '') === wanted && l.htmlFor);
     if (byLabel) return document.getElementById(byLabel.htmlFor);
     return document.querySelector('[aria-label=' + JSON.stringify(wanted) + ']');`,
    label,
  );
  assert.ok(element, `no field labelled "${label}"`);
  return element;
}

/** Replaces a field's text the way typing does. */
export async function typeInto(driver, label, text) {
  const field = await fieldByLabel(driver, label);
  await replaceFieldText(field, text);
}

/** Selects all of a field's text and types over it. WebKit's driver drops keys typed in the same call after a chord. */
export async function replaceFieldText(field, text) {
  await field.click();
  await field.sendKeys("\uE009a\uE000");
  await field.sendKeys(text);
}

/** Picks an option of a native select by its visible text, the way a user's choice arrives. */
export async function chooseOption(driver, label, optionText) {
  const select = await fieldByLabel(driver, label);
  await driver.executeScript(
    `const select = arguments[0];
     const option = [...select.options].find((o) => o.textContent.trim() === arguments[1]);
     if (!option) throw new Error('no option ' + arguments[1]);
     const setter = Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, 'value').set;
     setter.call(select, option.value);
     select.dispatchEvent(new Event('change', { bubbles: true }));`,
    select,
    optionText,
  );
}

/** Presses a button of the open dialog (its labels may repeat the screen's own). */
export async function pressDialogButton(driver, text) {
  const xpath = `//*[@role='dialog' or @role='alertdialog']//button[normalize-space(.)=${JSON.stringify(text)}]`;
  await waitFor(driver, `return !!document.evaluate(${JSON.stringify(xpath)}, document, null, 9, null).singleNodeValue`);
  await (await driver.findElement(By.xpath(xpath))).click();
}

/** The open dialog's text, or null without one. */
export const dialogText = (driver) =>
  driver.executeScript("return document.querySelector('[role=dialog], [role=alertdialog]')?.innerText ?? null");
