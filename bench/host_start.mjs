// Start-up of the host against a bare WebKitGTK window (bench/bare_window.c),
// started alternately in the same run so both meet the same machine load:
//   1. cold start (fresh home folders) → the sign-in screen painted;
//   2. start with a stored session → the sale screen ready (search focused,
//      favorites painted), opened from the first screen as a cashier would.
// Both programs set the performance mark "veskar:painted:<screen>" after the
// frame that shows the screen; the time is that mark against the process's
// start in /proc. The window may show that frame much later than the page
// finishes it (on a machine without a GPU, a third of a second later for the
// first frame), so each start also watches the screen (bench/screen_watch.c)
// and gives when the frame was really on it: the first change with content
// after the mark. Each figure is the median of the runs, and the ratio is
// host ÷ bare window, for the page's mark and for the screen. Run with the e2e harness (display, keyring, stand-in):
//   cmake -B build -DVESKAR_BUILD_BENCH=ON && cmake --build build --target bare_window screen_watch
//   bash e2e/run-isolated.sh ../bench/host_start.mjs
// VESKAR_BENCH_RUNS sets the runs of each program (default 5).
// VESKAR_BENCH_BEFORE names an earlier build's veskar-pos (a copy kept in a
// folder of its own): it then runs in turn with the other two, so a change is
// measured before and after under the same load.
import { accessSync, mkdirSync, mkdtempSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { it } from "node:test";
import { buildDir, openWindow, screenshotDir } from "../e2e/lib/session.js";
import { App } from "../e2e/lib/pages/index.js";
import { serviceSession } from "../e2e/lib/service.js";
import { watchBinary, watchScreen } from "./screen.mjs";
import { loadAverage, processStartEpochMs, windowMemory, windowProcesses } from "./processes.mjs";

const RUNS = Number(process.env.VESKAR_BENCH_RUNS ?? 5);
const bareBinary = path.join(buildDir, "bench", "bare_window");
const programs = {
  bare: { binary: bareBinary, browserName: "veskar-bare", program: "bare_window" },
  host: { program: "veskar-pos" },
};
if (process.env.VESKAR_BENCH_BEFORE) programs.before = { binary: path.resolve(process.env.VESKAR_BENCH_BEFORE), program: "veskar-pos" };
const hosts = Object.keys(programs).filter((which) => which !== "bare");

/** A home of its own for one start (no page storage, no web cache), or the same one again. */
function useHome(home) {
  Object.assign(process.env, {
    HOME: home,
    XDG_DATA_HOME: `${home}/data`,
    XDG_CACHE_HOME: `${home}/cache`,
    XDG_CONFIG_HOME: `${home}/config`,
  });
}
const freshHome = () => mkdtempSync(path.join(tmpdir(), "veskar-bench-"));

// The page's own clock, in epoch milliseconds: the painted mark and the steps before it.
const PAGE_TIMES = `
  const origin = performance.timeOrigin;
  const at = (name) => { const e = performance.getEntriesByName(name)[0]; return e ? origin + e.startTime : null; };
  const painted = at(arguments[0]);
  if (painted === null) return null;
  const nav = performance.getEntriesByType('navigation')[0];
  const script = performance.getEntriesByType('resource').find((r) => /\\/assets\\/index-[^/]*\\.js$/.test(r.name));
  return {
    painted,
    navigationStart: origin,
    pageServed: nav ? origin + nav.responseEnd : null,
    scriptLoaded: script ? origin + script.responseEnd : null,
    scriptRun: at('veskar:script-run'),
    domContentLoaded: nav && nav.domContentLoadedEventEnd ? origin + nav.domContentLoadedEventEnd : null,
    opened: at('bench:sale-opened'),
  };`;

async function pageTimes(driver, mark, { timeoutMs = 30000, poll = async () => undefined } = {}) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const times = await driver.executeScript(PAGE_TIMES, mark).catch(() => null);
    if (times) return times;
    if (Date.now() > deadline) throw new Error(`no "${mark}" within ${timeoutMs / 1000} s`);
    await poll();
    await new Promise((r) => setTimeout(r, 20));
  }
}

// Opens the sale screen from the navigation as soon as it is there: the page
// itself watches for the entry and clicks it, so the driver's polling adds no delay.
const OPEN_SALE = `
  if (window.__benchOpenSale) return true;
  const open = () => {
    if (performance.getEntriesByName('bench:sale-opened').length > 0) return true;
    const nav = document.querySelector('nav[aria-label="Módulos"]');
    const entry = nav && [...nav.querySelectorAll('button')].find((b) => b.textContent.trim() === 'Venta');
    if (!entry) return false;
    performance.mark('bench:sale-opened');
    entry.click();
    return true;
  };
  if (!document.body) return false;
  window.__benchOpenSale = new MutationObserver(() => open() && window.__benchOpenSale.disconnect());
  window.__benchOpenSale.observe(document.body, { childList: true, subtree: true });
  open();
  return true;`;

/** One start of `which`: milliseconds from the process's start to `mark`, and the page's steps. */
async function timeStart(which, mark, { openSale = false } = {}) {
  const { program, ...binary } = programs[which];
  const screen = await watchScreen();
  const { driver, close, driverPid } = await openWindow(binary);
  try {
    const { host } = windowProcesses(driverPid, program);
    const startedAt = processStartEpochMs(host);
    const poll = openSale ? () => driver.executeScript(OPEN_SALE).catch(() => false) : undefined;
    const times = await pageTimes(driver, which === "bare" ? "veskar:painted:sign-in" : mark, { poll, timeoutMs: 60000 });
    const since = (t) => (t === null ? null : Math.round(t - startedAt));
    // A flat colour is the window's background, not the screen it was waiting for.
    const onScreen = await screen.shownAfter(times.painted, { differing: 50 });
    return {
      program: which,
      totalMs: since(times.painted),
      onScreenMs: since(onScreen),
      navigationMs: since(times.navigationStart),
      pageServedMs: since(times.pageServed),
      scriptLoadedMs: since(times.scriptLoaded),
      scriptRunMs: since(times.scriptRun),
      domContentLoadedMs: since(times.domContentLoaded),
      saleOpenedMs: since(times.opened),
    };
  } finally {
    screen.stop();
    await close();
  }
}

const median = (xs) => {
  const sorted = [...xs].sort((a, b) => a - b);
  const mid = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};

/** Runs the programs in turn, each round in a turned order (bare, host, …; host, …, bare), and summarises the totals. */
async function compare(label, run) {
  const rows = [];
  const all = ["bare", ...hosts];
  for (let i = 0; i < RUNS; i++) {
    const order = all.map((_, k) => all[(k + i) % all.length]);
    for (const which of order) rows.push(await run(which));
    await new Promise((r) => setTimeout(r, 300));
  }
  console.table(rows);
  const medianOf = (which, field = "totalMs") => median(rows.filter((r) => r.program === which).map((r) => r[field]));
  const bare = medianOf("bare");
  const bareOnScreen = medianOf("bare", "onScreenMs");
  const summary = { label, bareMedianMs: bare, bareOnScreenMs: bareOnScreen, loadAverage: loadAverage() };
  for (const which of hosts) {
    summary[`${which}MedianMs`] = medianOf(which);
    summary[`${which}Ratio`] = +(medianOf(which) / bare).toFixed(2);
    summary[`${which}OnScreenMs`] = medianOf(which, "onScreenMs");
    summary[`${which}OnScreenRatio`] = +(medianOf(which, "onScreenMs") / bareOnScreen).toFixed(2);
    // A start that held its first frame stands out against the median.
    summary[`${which}SlowStarts`] = rows.filter((r) => r.program === which && r.totalMs > medianOf(which) + 1000).length;
  }
  const figures = hosts.map((which) => `${which} ${summary[`${which}MedianMs`]} ms (ratio ${summary[`${which}Ratio`]})`).join(", ");
  console.log(`${label}: bare window ${bare} ms, ${figures}, median of ${RUNS}; load average ${summary.loadAverage}`);
  const shown = hosts.map((which) => `${which} ${summary[`${which}OnScreenMs`]} ms (ratio ${summary[`${which}OnScreenRatio`]})`).join(", ");
  console.log(`${label}, on screen: bare window ${bareOnScreen} ms, ${shown}`);
  return { summary, rows };
}

it("host start-up against a bare WebKitGTK window", { timeout: 20 * 60_000 }, async () => {
  accessSync(bareBinary);
  accessSync(watchBinary);
  const results = {};

  // Each start has fresh home folders, but Mesa's shader cache is the
  // machine's, kept between starts as on a user's machine: without it every
  // start compiled the compositor's shaders again (about 400 ms before the
  // first frame reached the screen, for the bare window too), which only the
  // first start ever pays. VESKAR_BENCH_FIRST_EVER=1 leaves it in each fresh
  // home instead, to time that first start.
  if (!process.env.VESKAR_BENCH_FIRST_EVER && !process.env.MESA_SHADER_CACHE_DIR) {
    process.env.MESA_SHADER_CACHE_DIR = mkdtempSync(path.join(tmpdir(), "veskar-bench-shaders-"));
    for (const which of ["bare", ...hosts]) {
      useHome(freshHome());
      await timeStart(which, "veskar:painted:sign-in");
    }
  }

  results.coldSignIn = await compare("cold start → sign-in painted", (which) => {
    useHome(freshHome());
    return timeStart(which, "veskar:painted:sign-in");
  });

  // One sign-in leaves the session in the vault and the workspace in the page's storage.
  await (await serviceSession("dueno@demo.veskar.mx", "Esperanza2026")).ensureOpenShift();
  const home = freshHome();
  useHome(home);
  const first = await openWindow();
  const app = new App(first.driver);
  try {
    await app.startSignedOut();
    await app.signInToShell("cajero@demo.veskar.mx", "Cajero2026");
    const sale = await app.openSale();
    await sale.waitUntilReady();
  } finally {
    await first.close();
  }
  try {
    results.storedSession = await compare("stored session → sale screen ready", (which) => {
      useHome(home);
      return timeStart(which, "veskar:painted:sale-ready", { openSale: which !== "bare" });
    });
  } finally {
    // The next suite starts from the sign-in screen with an empty vault.
    useHome(home);
    const last = await openWindow();
    const end = new App(last.driver);
    if ((await end.whereStarted()) === "shell") await end.shell.signOut();
    results.memoryAfterStart = windowMemory(windowProcesses(last.driverPid, "veskar-pos"));
    await last.close();
  }
  console.log(`memory after a start (MiB): ${JSON.stringify(results.memoryAfterStart)}`);
  mkdirSync(screenshotDir, { recursive: true });
  writeFileSync(path.join(screenshotDir, "host_start.json"), JSON.stringify(results, null, 2));
});
