// A signed-in cashier whose service goes away: the next start of the app
// reaches the same workspace and business profile from the offline cache;
// after signing out, an offline start no longer opens it.
import assert from "node:assert/strict";
import { after, describe, it } from "node:test";
import { openWindow, saveScreenshot, waitFor } from "../lib/session.js";
import { serviceUp, startService, stopService } from "../lib/service.js";
import { chooseUserMenuItem, heading, settle, signIn } from "../lib/ui.js";

const sandboxUrl = process.env.VESKAR_SANDBOX_URL;
const shellReady = "return !!document.querySelector('.vk-shell__header')";

async function workspaceSeen(driver) {
  return driver.executeScript(`return {
    path: location.pathname,
    header: document.querySelector('.vk-shell__header').innerText,
  }`);
}

describe("offline start with a cached session", {
  skip: sandboxUrl && process.env.VESKAR_SANDBOX_PID ? false : "the sandbox is not running under the e2e harness",
}, () => {
  let session;
  after(async () => {
    await session?.close();
    if (!(await serviceUp())) await startService();
  });

  it("reopens the same workspace without the service, and not after signing out", async () => {
    session = await openWindow();
    // An earlier suite may have left a session behind; start from the sign-in screen.
    await waitFor(session.driver, "return document.querySelector('input[name=email]') || document.querySelector('button.vk-user')", 20000);
    if (await session.driver.executeScript("return !!document.querySelector('button.vk-user')")) {
      await chooseUserMenuItem(session.driver, "Cerrar sesión");
    }
    await waitFor(session.driver, heading("Iniciar sesión"), 20000);
    await signIn(session.driver, "cajero@demo.veskar.mx", "Cajero2026");
    await waitFor(session.driver, shellReady, 20000);
    const online = await workspaceSeen(session.driver);
    assert.match(online.path, /^\/app\/[^/]+$/);
    assert.match(online.header, /Abarrotes La Esperanza/);
    await session.close();

    await stopService();
    session = await openWindow();
    await waitFor(session.driver, shellReady, 30000);
    const offline = await workspaceSeen(session.driver);
    assert.equal(offline.path, online.path);
    assert.match(offline.header, /Abarrotes La Esperanza/);
    assert.match(offline.header, /Centro/);
    await settle(session.driver);
    await saveScreenshot(session.driver, "offline-start-shell");

    // Signing out works without the service and forgets the cached session.
    await chooseUserMenuItem(session.driver, "Cerrar sesión");
    await waitFor(session.driver, heading("Iniciar sesión"), 15000);
    await session.close();

    session = await openWindow();
    await waitFor(
      session.driver,
      `return !document.querySelector('.vk-shell') &&
        (document.body.innerText.includes('Iniciar sesión') || document.body.innerText.includes('No fue posible'))`,
      30000,
    );
    await new Promise((r) => setTimeout(r, 1000));
    assert.equal(await session.driver.executeScript("return !!document.querySelector('.vk-shell')"), false);
    await settle(session.driver);
    await saveScreenshot(session.driver, "offline-start-signed-out");
  });
});
