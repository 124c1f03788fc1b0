// How the window looks: settling before a screenshot, and screenshots in both themes.
import { saveScreenshot, waitFor } from "../session.js";
import { screen } from "../locate.js";

/** Lets entry animations finish and the window draw the current state before a screenshot. */
export async function settle(driver) {
  await waitFor(driver, "return document.getAnimations().every((a) => a.playState !== 'running')");
  await driver.executeAsyncScript(`const done = arguments[0];
    requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(done, 250)));`);
}

export async function settledScreenshot(driver, name) {
  await settle(driver);
  return saveScreenshot(driver, name);
}

/** Waits for the page to wear `theme` ("light", "dark"). */
export async function waitForTheme(driver, theme) {
  await waitFor(driver, `return document.documentElement.getAttribute('data-theme') === ${JSON.stringify(theme)}`);
}

/**
 * Screenshots of the current screen in the light and the dark theme, switched
 * with the screen's "Apariencia" buttons when it has them.
 */
export async function bothThemes(driver, name) {
  const appearance = screen(driver).role("group", "Apariencia");
  const selector = await appearance.exists();
  for (const [label, theme] of [
    ["Claro", "light"],
    ["Oscuro", "dark"],
  ]) {
    if (selector) await appearance.button(label).click();
    else await driver.executeScript(`document.documentElement.setAttribute('data-theme', '${theme}')`);
    await waitForTheme(driver, theme);
    await settledScreenshot(driver, `${name}-${theme}`);
  }
}

/**
 * The photos drawn inside `locator`'s first match: each loaded image's source
 * scheme ("data", "blob", "http" …) and drawn width, to tell a photo shown from a placeholder.
 */
export function photosShown(locator) {
  return locator.evaluate(`return [...(found[0]?.querySelectorAll("img") ?? [])]
    .filter((img) => img.complete && img.naturalWidth > 0 && !img.src.startsWith("data:image/svg"))
    .map((img) => ({ scheme: img.src.split(":")[0], width: img.getBoundingClientRect().width }));`);
}
