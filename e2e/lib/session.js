// Opens the real desktop window through WebKitWebDriver and gives each
// scenario a driver plus helpers to call the host from the page.
import { spawn } from "node:child_process";
import { accessSync, constants, mkdirSync, readdirSync, readFileSync, writeFileSync } from "node:fs";
import net from "node:net";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { Builder } from "selenium-webdriver";

const here = path.dirname(fileURLToPath(import.meta.url));
export const repoRoot = path.resolve(here, "../..");
// A relative build folder is taken from the repository root, as the scripts take it.
export const buildDir = path.resolve(repoRoot, process.env.VESKAR_BUILD_DIR ?? "build");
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

async function waitForPort(port, driverProcess, timeoutMs) {
  const deadline = Date.now() + timeoutMs;
  while (Date.now() < deadline) {
    if (driverProcess.exitCode !== null || driverProcess.signalCode !== null) {
      throw new Error(`WebKitWebDriver exited (${driverProcess.exitCode ?? driverProcess.signalCode}) before listening`);
    }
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

/** `promise`, or a rejection saying `what` did not happen within `ms`. */
function within(promise, ms, what) {
  let timer;
  const late = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`${what} did not happen within ${ms / 1000} s`)), ms);
  });
  return Promise.race([promise, late]).finally(() => clearTimeout(timer));
}

/** States ("R", "S", "Z" …) of the processes whose parent is `pid`, from /proc. */
function childStates(pid) {
  const found = [];
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, "utf8");
      const [state, parent] = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      if (Number(parent) === pid) found.push(state);
    } catch {
      // Gone meanwhile.
    }
  }
  return found;
}

/**
 * Rejects once the host the driver started has exited: WebKitWebDriver keeps
 * waiting for a window that will never come. `stop` ends the watch.
 */
function watchHostExit(driverPid, binary) {
  let timer;
  const exited = new Promise((_, reject) => {
    let seen = false;
    const started = Date.now();
    timer = setInterval(() => {
      const states = childStates(driverPid);
      const alive = states.some((state) => state !== "Z");
      if (alive) seen = true;
      else if (seen || states.length > 0) reject(new Error(`the host ${binary} exited before its window opened`));
      // The driver starts the host at once; one never seen ended before the first look.
      else if (Date.now() - started > 5000) reject(new Error(`the host ${binary} did not stay running`));
    }, 100);
  });
  exited.catch(() => undefined);
  return { exited, stop: () => clearInterval(timer) };
}

/**
 * Starts WebKitWebDriver and a session on the real window; fails at once when either cannot start.
 * The benches give another WebKitGTK program (`binary`, its application name `browserName`) to compare with.
 */
export async function openWindow({ binary = hostBinary, browserName = "veskar-pos" } = {}) {
  try {
    accessSync(binary, constants.X_OK);
  } catch {
    throw new Error(`no host executable at ${binary} (build it, or set VESKAR_BUILD_DIR / VESKAR_HOST_BIN)`);
  }
  const port = await freePort();
  const driverProcess = spawn("WebKitWebDriver", [`--port=${port}`], { stdio: ["ignore", "ignore", "inherit"] });
  const spawnFailed = new Promise((_, reject) =>
    driverProcess.once("error", (error) => reject(new Error(`WebKitWebDriver: ${error.message}`))),
  );
  spawnFailed.catch(() => undefined);
  let driver;
  try {
    await Promise.race([waitForPort(port, driverProcess, 10000), spawnFailed]);
    const host = watchHostExit(driverProcess.pid, binary);
    const session = within(
      new Builder()
        .usingServer(`http://127.0.0.1:${port}`)
        .withCapabilities({
          browserName,
          "webkitgtk:browserOptions": { binary, args: ["--automation"] },
        })
        .build(),
      30000,
      `a WebDriver session on ${binary}`,
    );
    // Whichever loses the race must not reject unheard.
    session.catch(() => undefined);
    driver = await Promise.race([session, host.exited]).finally(host.stop);
    await driver.manage().setTimeouts({ script: 20000, implicit: 0 });
  } catch (error) {
    driverProcess.kill();
    throw error;
  }
  const close = async () => {
    try {
      await driver.quit();
    } catch {
      // The scenario may have closed the window itself.
    } finally {
      driverProcess.kill();
    }
  };
  return { driver, close, driverPid: driverProcess.pid };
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

// WebKit's screenshot waits for the window's next frame, and a page that does
// not change sends none (without the DMA-BUF renderer no frame comes on its
// own): while the screenshot is taken, a dot too faint to show in the picture
// (alpha 1/1000 rounds to nothing) changes on every animation frame.
const FRAMES_START = `if (!window.__veskarFrames) {
  const dot = document.createElement("div");
  dot.setAttribute("aria-hidden", "true");
  dot.style.cssText = "position:fixed;left:0;top:0;width:1px;height:1px;pointer-events:none;z-index:2147483647";
  document.documentElement.appendChild(dot);
  let odd = false;
  const tick = () => {
    odd = !odd;
    dot.style.background = odd ? "rgba(0,0,0,0.001)" : "rgba(255,255,255,0.001)";
    window.__veskarFrames.frame = requestAnimationFrame(tick);
  };
  window.__veskarFrames = { dot, frame: requestAnimationFrame(tick) };
}`;
const FRAMES_STOP = `const f = window.__veskarFrames;
if (f) { cancelAnimationFrame(f.frame); f.dot.remove(); delete window.__veskarFrames; }`;

export async function saveScreenshot(driver, name) {
  mkdirSync(screenshotDir, { recursive: true });
  // A page that cannot run scripts still gets its screenshot attempted.
  await driver.executeScript(FRAMES_START).catch(() => undefined);
  let data;
  try {
    data = await driver.takeScreenshot();
  } finally {
    await driver.executeScript(FRAMES_STOP).catch(() => undefined);
  }
  const file = path.join(screenshotDir, `${name}.png`);
  writeFileSync(file, data, "base64");
  return file;
}
