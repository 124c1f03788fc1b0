// What the real-window benches read from /proc: when a process started, the
// processes a window is made of, and their memory.
import { execFileSync } from "node:child_process";
import { readFileSync, readdirSync } from "node:fs";

const ticks = Number(execFileSync("getconf", ["CLK_TCK"]).toString().trim());

/** Fields of /proc/<pid>/stat after the command name, or null for a process gone meanwhile. */
function statFields(pid) {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
    return stat.slice(stat.lastIndexOf(")") + 2).split(" ");
  } catch {
    return null;
  }
}

/**
 * When `pid` started, in epoch milliseconds (to the clock tick). Taken from the
 * uptime rather than the boot time, which /proc gives in whole seconds only.
 */
export function processStartEpochMs(pid) {
  const fields = statFields(pid);
  if (!fields) throw new Error(`process ${pid} is gone`);
  const now = Date.now();
  const uptimeMs = Number(readFileSync("/proc/uptime", "utf8").split(" ")[0]) * 1000;
  return now - uptimeMs + (Number(fields[19]) / ticks) * 1000;
}

export function commandName(pid) {
  try {
    return readFileSync(`/proc/${pid}/comm`, "utf8").trim();
  } catch {
    return "";
  }
}

/** Every live process below `root`, so a window left open elsewhere on the machine is not counted. */
export function descendants(root) {
  const children = new Map();
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    const fields = statFields(entry);
    if (!fields || fields[0] === "Z") continue;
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

/**
 * The processes of the window that WebKitWebDriver (`driverPid`) started: the
 * program itself (its command name starts with `program`, cut to 15 characters
 * as /proc keeps it), and WebKit's web and network processes below it.
 */
export function windowProcesses(driverPid, program) {
  const name = program.slice(0, 15);
  const host = descendants(driverPid).find((pid) => commandName(pid).startsWith(name));
  if (host === undefined) throw new Error(`${program} was not found under WebKitWebDriver`);
  const below = descendants(host);
  return {
    host,
    web: below.filter((pid) => commandName(pid).startsWith("WebKitWebProces")),
    network: below.filter((pid) => commandName(pid).startsWith("WebKitNetworkPr")),
  };
}

/** Proportional and private memory of one process in KiB, from smaps_rollup; zeros for one gone meanwhile. */
export function memoryKb(pid) {
  try {
    const text = readFileSync(`/proc/${pid}/smaps_rollup`, "utf8");
    const field = (name) => Number(new RegExp(`^${name}:\\s+(\\d+) kB`, "m").exec(text)?.[1] ?? 0);
    return { pss: field("Pss"), private: field("Private_Clean") + field("Private_Dirty"), rss: field("Rss") };
  } catch {
    return { pss: 0, private: 0, rss: 0 };
  }
}

const mib = (kb) => +(kb / 1024).toFixed(1);

/** Memory of a window's processes in MiB: each group's PSS, the host's private memory and the PSS of all. */
export function windowMemory({ host, web, network }) {
  const sum = (pids, key) => pids.map((pid) => memoryKb(pid)[key]).reduce((a, b) => a + b, 0);
  const hostKb = memoryKb(host);
  const webPss = sum(web, "pss");
  const networkPss = sum(network, "pss");
  return {
    hostPssMiB: mib(hostKb.pss),
    hostPrivateMiB: mib(hostKb.private),
    webPssMiB: mib(webPss),
    networkPssMiB: mib(networkPss),
    totalPssMiB: mib(hostKb.pss + webPss + networkPss),
  };
}

/** The machine's load average over 1, 5 and 15 minutes, as the figures are read against it. */
export const loadAverage = () => readFileSync("/proc/loadavg", "utf8").split(" ").slice(0, 3).join(" ");

/** Threads of one process, from /proc/<pid>/status; 0 for one gone meanwhile. */
export function threadCount(pid) {
  try {
    return Number(/^Threads:\s+(\d+)/m.exec(readFileSync(`/proc/${pid}/status`, "utf8"))?.[1] ?? 0);
  } catch {
    return 0;
  }
}

/**
 * What a mapping of /proc/<pid>/smaps holds, by its name: code and data of
 * libraries, glibc's main heap, thread stacks, graphics and shared buffers
 * (memfd, shared memory, DRM), and the anonymous rest (JavaScriptCore's and
 * WebKit's own allocators, glibc's per-thread arenas).
 */
function mappingKind(name) {
  if (name === "[heap]") return "heap";
  if (name.startsWith("[stack")) return "stack";
  if (/^\/memfd:|^\/dev\/shm|^\/dev\/dri|^\/SYSV|^\/dmabuf|^\/dev\/udmabuf/.test(name)) return "shared";
  if (name.startsWith("/")) return "files";
  return "anon";
}

/** PSS in MiB of one process by kind of mapping, plus its thread count. */
export function memoryByMapping(pid) {
  const kb = { files: 0, heap: 0, stack: 0, shared: 0, anon: 0 };
  try {
    let kind = "anon";
    for (const line of readFileSync(`/proc/${pid}/smaps`, "utf8").split("\n")) {
      const header = /^[0-9a-f]+-[0-9a-f]+ \S+ \S+ \S+ \S+\s*(.*)$/.exec(line);
      if (header) {
        kind = mappingKind(header[1] ?? "");
        continue;
      }
      const pss = /^Pss:\s+(\d+) kB/.exec(line);
      if (pss) kb[kind] += Number(pss[1]);
    }
  } catch {
    // Gone meanwhile: zeros.
  }
  return { ...Object.fromEntries(Object.entries(kb).map(([kind, value]) => [kind, mib(value)])), threads: threadCount(pid) };
}

/** One line per stage: the window's memory, and each web process's memory by kind of mapping. */
export function memoryReport(stage, processes) {
  const memory = windowMemory(processes);
  const web = processes.web.map((pid) => memoryByMapping(pid));
  const host = memoryByMapping(processes.host);
  return `memory ${stage} (MiB): ${JSON.stringify(memory)}; web by mapping ${JSON.stringify(web)}; host by mapping ${JSON.stringify(host)}`;
}

/** The `count` mappings of one process with the most PSS, as "name size" in MiB (anonymous ones summed by permissions). */
export function largestMappings(pid, count = 10) {
  const byName = new Map();
  try {
    let name = "";
    for (const line of readFileSync(`/proc/${pid}/smaps`, "utf8").split("\n")) {
      const header = /^[0-9a-f]+-[0-9a-f]+ (\S+) \S+ \S+ \S+\s*(.*)$/.exec(line);
      if (header) {
        name = header[2] || `anon ${header[1]}`;
        continue;
      }
      const pss = /^Pss:\s+(\d+) kB/.exec(line);
      if (pss) byName.set(name, (byName.get(name) ?? 0) + Number(pss[1]));
    }
  } catch {
    return [];
  }
  return [...byName.entries()]
    .sort((a, b) => b[1] - a[1])
    .slice(0, count)
    .map(([name, kb]) => `${name.replace(/^.*\//, "")} ${mib(kb)}`);
}

/** The threads of one process by name, as "name×count", most numerous first. */
export function threadNames(pid) {
  const counts = new Map();
  try {
    for (const task of readdirSync(`/proc/${pid}/task`)) {
      const name = commandName(`${pid}/task/${task}`).replace(/\d+$/, "#");
      counts.set(name, (counts.get(name) ?? 0) + 1);
    }
  } catch {
    return [];
  }
  return [...counts.entries()].sort((a, b) => b[1] - a[1]).map(([name, n]) => `${name}×${n}`);
}
