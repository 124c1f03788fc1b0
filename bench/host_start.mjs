// Host cold start: time from process start to the page's first script, and
// resident memory of the host (and its web process) after the page loaded.
// Run under a display, e.g.:
//   xvfb-run -a dbus-run-session -- node bench/host_start.mjs [runs]
import { spawn, execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, readdirSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");
const { Builder } = await import(path.join(root, "e2e/node_modules/selenium-webdriver/index.js"));
const host = process.env.VESKAR_HOST_BIN ?? path.join(root, "build", "veskar-pos");
const runs = Number(process.argv[2] ?? 5);

const ticks = Number(execFileSync("getconf", ["CLK_TCK"]).toString().trim());
const bootMs = Number(/btime (\d+)/.exec(readFileSync("/proc/stat", "utf8"))[1]) * 1000;

function processStartMs(pid) {
  const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
  const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
  return bootMs + (Number(fields[19]) / ticks) * 1000;
}
function rssKb(pid) {
  return Number(/VmRSS:\s+(\d+)/.exec(readFileSync(`/proc/${pid}/status`, "utf8"))[1]);
}
function pidsNamed(name) {
  return readdirSync("/proc")
    .filter((d) => /^\d+$/.test(d))
    .filter((d) => {
      try {
        return readFileSync(`/proc/${d}/comm`, "utf8").trim().startsWith(name);
      } catch {
        return false;
      }
    })
    .map(Number);
}

const results = [];
for (let i = 0; i < runs; i++) {
  const home = mkdtempSync(path.join(tmpdir(), "veskar-bench-"));
  Object.assign(process.env, { HOME: home, XDG_DATA_HOME: `${home}/d`, XDG_CACHE_HOME: `${home}/c`, NO_AT_BRIDGE: "1" });
  const port = 4444 + i;
  const wd = spawn("WebKitWebDriver", [`--port=${port}`], { stdio: "ignore" });
  await new Promise((r) => setTimeout(r, 400));
  const driver = await new Builder()
    .usingServer(`http://127.0.0.1:${port}`)
    .withCapabilities({ browserName: "veskar-pos", "webkitgtk:browserOptions": { binary: host, args: ["--automation"] } })
    .build();
  const firstScriptEpochMs = await driver.executeScript(`
    const e = performance.getEntriesByType('resource').find((r) => r.name.endsWith('/theme-init.js'));
    return performance.timeOrigin + (e ? e.responseEnd : performance.getEntriesByType('navigation')[0].domInteractive);`);
  await new Promise((r) => setTimeout(r, 500));
  const [pid] = pidsNamed("veskar-pos");
  const web = pidsNamed("WebKitWebProces");
  results.push({
    startToFirstScriptMs: Math.round(firstScriptEpochMs - processStartMs(pid)),
    hostRssMiB: +(rssKb(pid) / 1024).toFixed(1),
    webProcessRssMiB: +(web.reduce((s, p) => s + rssKb(p), 0) / 1024).toFixed(1),
  });
  await driver.quit().catch(() => undefined);
  wd.kill();
  await new Promise((r) => setTimeout(r, 300));
}
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
console.table(results);
console.log(
  `median: start→first script ${median(results.map((r) => r.startToFirstScriptMs))} ms, host RSS ${median(results.map((r) => r.hostRssMiB))} MiB, web process RSS ${median(results.map((r) => r.webProcessRssMiB))} MiB`,
);
