// Host cold start: time from process start to the page's first script, and
// resident memory of the host (and its web processes) after the page loaded.
// Run under a display, e.g.:
//   xvfb-run -a dbus-run-session -- node bench/host_start.mjs [runs]
// The host is $VESKAR_HOST_BIN, else veskar-pos in $VESKAR_BUILD_DIR (default build/).
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, readdirSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { hostBinary, openWindow } from "../e2e/lib/session.js";

const runs = Number(process.argv[2] ?? 5);
const ticks = Number(execFileSync("getconf", ["CLK_TCK"]).toString().trim());
const bootMs = Number(/btime (\d+)/.exec(readFileSync("/proc/stat", "utf8"))[1]) * 1000;

/** Fields of /proc/<pid>/stat after the command name, or null for a process gone meanwhile. */
function statFields(pid) {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
    return stat.slice(stat.lastIndexOf(")") + 2).split(" ");
  } catch {
    return null;
  }
}
const processStartMs = (pid) => bootMs + (Number(statFields(pid)[19]) / ticks) * 1000;

/** Resident memory in KiB; null for a process without any (a zombie, one that just ended). */
function rssKb(pid) {
  try {
    const match = /VmRSS:\s+(\d+)/.exec(readFileSync(`/proc/${pid}/status`, "utf8"));
    return match ? Number(match[1]) : null;
  } catch {
    return null;
  }
}

function commandName(pid) {
  try {
    return readFileSync(`/proc/${pid}/comm`, "utf8").trim();
  } catch {
    return "";
  }
}

/** Every process below `root`, so a window left open elsewhere on the machine is not counted. */
function descendants(root) {
  const children = new Map();
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    const fields = statFields(entry);
    if (!fields) continue;
    const parent = Number(fields[1]);
    if (!children.has(parent)) children.set(parent, []);
    children.get(parent).push(Number(entry));
  }
  const found = [];
  const queue = [...(children.get(root) ?? [])];
  while (queue.length > 0) {
    const pid = queue.shift();
    found.push(pid);
    queue.push(...(children.get(pid) ?? []));
  }
  return found;
}

const totalMiB = (pids) => +(pids.map(rssKb).filter((kb) => kb !== null).reduce((sum, kb) => sum + kb, 0) / 1024).toFixed(1);

console.log(`host: ${hostBinary}`);
const results = [];
for (let i = 0; i < runs; i++) {
  const home = mkdtempSync(path.join(tmpdir(), "veskar-bench-"));
  Object.assign(process.env, { HOME: home, XDG_DATA_HOME: `${home}/d`, XDG_CACHE_HOME: `${home}/c`, NO_AT_BRIDGE: "1" });
  const { driver, close, driverPid } = await openWindow();
  try {
    const firstScriptEpochMs = await driver.executeScript(`
      const e = performance.getEntriesByType('resource').find((r) => r.name.endsWith('/theme-init.js'));
      return performance.timeOrigin + (e ? e.responseEnd : performance.getEntriesByType('navigation')[0].domInteractive);`);
    await new Promise((r) => setTimeout(r, 500));
    const host = descendants(driverPid).find((pid) => commandName(pid).startsWith("veskar-pos") && rssKb(pid) !== null);
    if (host === undefined) throw new Error("the host process was not found under WebKitWebDriver");
    const web = descendants(host).filter((pid) => commandName(pid).startsWith("WebKitWebProces"));
    results.push({
      startToFirstScriptMs: Math.round(firstScriptEpochMs - processStartMs(host)),
      hostRssMiB: totalMiB([host]),
      webProcessRssMiB: totalMiB(web),
    });
  } finally {
    await close();
  }
  await new Promise((r) => setTimeout(r, 300));
}
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
console.table(results);
console.log(
  `median: start→first script ${median(results.map((r) => r.startToFirstScriptMs))} ms, host RSS ${median(results.map((r) => r.hostRssMiB))} MiB, web process RSS ${median(results.map((r) => r.webProcessRssMiB))} MiB`,
);
