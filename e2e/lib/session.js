// Opens the real desktop window through WebKitWebDriver and gives each
// scenario a driver plus helpers to call the host from the page.
import { spawn } from "node:child_process";
import { mkdirSync, writeFileSync } from "node:fs";
import net from "node:net";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { Builder } from "selenium-webdriver";

const here = path.dirname(fileURLToPath(import.meta.url));
export const repoRoot = path.resolve(here, "../..");
export const buildDir = process.env.VESKAR_BUILD_DIR ?? path.join(repoRoot, "build");
export const hostBinary = process.env.VESKAR_HOST_BIN ?? path.join(buildDir, "veskar-pos");
export const screenshotDir = process.env.VESKAR_E2E_OUT ?? path.join(repoRoot, "e2e", "out");

function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
    server.on("error", reject);
  });
}

async function waitForPort(port, timeoutMs) {
  const deadline = Date.now() + timeoutMs;
  while (Date.now() < deadline) {
    const ok = await new Promise((resolve) => {
      const socket = net.connect(port, "127.0.0.1", () => {
        socket.destroy();
        resolve(true);
      });
      socket.on("error", () => resolve(false));
    });
    if (ok) return;
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error(`WebKitWebDriver did not listen on ${port}`);
}

/** Starts WebKitWebDriver and a session on the real window. */
export async function openWindow() {
  const port = await freePort();
  const driverProcess = spawn("WebKitWebDriver", [`--port=${port}`], { stdio: ["ignore", "ignore", "inherit"] });
  await waitForPort(port, 10000);
  const driver = await new Builder()
    .usingServer(`http://127.0.0.1:${port}`)
    .withCapabilities({
      browserName: "veskar-pos",
      "webkitgtk:browserOptions": { binary: hostBinary, args: ["--automation"] },
    })
    .build();
  await driver.manage().setTimeouts({ script: 20000, implicit: 0 });
  const close = async () => {
    try {
      await driver.quit();
    } catch {
      // The scenario may have closed the window itself.
    } finally {
      driverProcess.kill();
    }
  };
  return { driver, close };
}

/**
 * Calls a host command (or platform operation) from inside the page and
 * returns {ok, value} or {ok: false, error} with the rejection text.
 */
export async function callHost(driver, cmd, args = {}) {
  return driver.executeAsyncScript(
    `const [cmd, args, done] = arguments;
     window.webkit.messageHandlers.veskar.postMessage({ cmd, args })
       .then((value) => done({ ok: true, value: value === undefined ? null : value }))
       .catch((error) => done({ ok: false, error: String(error && error.message ? error.message : error) }));`,
    cmd,
    args,
  );
}

export async function waitFor(driver, script, timeoutMs = 10000) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    let value;
    try {
      value = await driver.executeScript(script);
    } catch (error) {
      // The page may be busy with a host event for a moment; keep asking.
      if (Date.now() > deadline) throw error;
    }
    if (value) return value;
    if (Date.now() > deadline) {
      // What the window showed when the wait gave up, for whoever reads the failure.
      const shot = await saveScreenshot(driver, `timeout-${Date.now()}`).catch(() => null);
      throw new Error(`timed out waiting for: ${script}${shot ? ` (window: ${shot})` : ""}`);
    }
    await new Promise((r) => setTimeout(r, 100));
  }
}

export async function saveScreenshot(driver, name) {
  mkdirSync(screenshotDir, { recursive: true });
  const data = await driver.takeScreenshot();
  const file = path.join(screenshotDir, `${name}.png`);
  writeFileSync(file, data, "base64");
  return file;
}
