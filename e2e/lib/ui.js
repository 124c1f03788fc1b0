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

export async function pressButton(driver, text) {
  await (await button(driver, text)).click();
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
