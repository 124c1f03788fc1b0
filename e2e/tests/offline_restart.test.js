// A signed-in cashier whose service goes away: the next start of the app
// reaches the same workspace and business profile from the offline cache;
// after signing out, an offline start no longer opens it.
import assert from "node:assert/strict";
import { after, describe, it } from "node:test";
import { openWindow } from "../lib/session.js";
import { serviceUp, startService, stopService } from "../lib/service.js";
import { until } from "../lib/locate.js";
import { App, settledScreenshot } from "../lib/pages/index.js";

const sandboxUrl = process.env.VESKAR_SANDBOX_URL;

async function workspaceSeen(app) {
  return { path: await app.driver.executeScript("return location.pathname"), header: await app.shell.headerText() };
}

describe(
  "offline start with a cached session",
  {
    skip: sandboxUrl && process.env.VESKAR_SANDBOX_PID ? false : "the sandbox is not running under the e2e harness",
  },
  () => {
    let session;
    after(async () => {
      await session?.close();
      if (!(await serviceUp())) await startService();
    });

    it("reopens the same workspace without the service, and not after signing out", async () => {
      session = await openWindow();
      let app = new App(session.driver);
      // An earlier suite may have left a session behind; start from the sign-in screen.
      await app.startSignedOut();
      await app.signInScreen.signIn("cajero@demo.veskar.mx", "Cajero2026");
      await app.shell.waitUntilShown(20000);
      const online = await workspaceSeen(app);
      assert.match(online.path, /^\/app\/[^/]+$/);
      assert.match(online.header, /Abarrotes La Esperanza/);
      await session.close();

      await stopService();
      session = await openWindow();
      app = new App(session.driver);
      await app.shell.waitUntilShown(30000);
      const offline = await workspaceSeen(app);
      assert.equal(offline.path, online.path);
      assert.match(offline.header, /Abarrotes La Esperanza/);
      assert.match(offline.header, /Centro/);
      await settledScreenshot(session.driver, "offline-start-shell");

      // Signing out works without the service and forgets the cached session.
      await app.shell.signOut();
      await session.close();

      session = await openWindow();
      app = new App(session.driver);
      await until(
        session.driver,
        async () => !(await app.shell.isShown()) && ((await app.signInScreen.isShown()) || (await app.screen.shows("No fue posible"))),
        "the sign-in screen or the start-up error, without the shell",
        { timeoutMs: 30000 },
      );
      await new Promise((r) => setTimeout(r, 1000));
      assert.equal(await app.shell.isShown(), false);
      await settledScreenshot(session.driver, "offline-start-signed-out");
    });
  },
);
