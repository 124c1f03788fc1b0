// Direct calls to the stand-in service, for what a scenario must set up or
// check behind the window's back: an open shift, the sales the service holds,
// its fault switch. The window never sees these calls.
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { existsSync, openSync, readFileSync, writeFileSync } from "node:fs";
import path from "node:path";

const base = () => {
  const url = process.env.VESKAR_SANDBOX_URL;
  assert.ok(url, "the sandbox is not running under the e2e harness");
  return url;
};

async function request(method, path, { token, body, headers = {} } = {}) {
  const reply = await fetch(`${base()}${path}`, {
    method,
    headers: {
      accept: "application/json",
      "x-veskar-client": "desktop",
      ...(body === undefined ? {} : { "content-type": "application/json" }),
      ...(token ? { authorization: `Bearer ${token}` } : {}),
      ...headers,
    },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const text = await reply.text();
  const json = text ? JSON.parse(text) : null;
  if (!reply.ok) throw new Error(`${method} ${path} → ${reply.status}: ${text}`);
  return json;
}

/** A signed-in service session with the first membership's organization and the branch named `branchName`. */
export async function serviceSession(email, password, branchName = "Centro") {
  const login = await request("POST", "/v1/auth/login", { body: { email, password, clientType: "desktop" } });
  const token = login.sessionToken;
  const membership = login.memberships[0];
  const organization = membership.organization;
  const branch = membership.branches.find((b) => b.name.includes(branchName)) ?? membership.branches[0];
  const org = `/v1/organizations/${organization.id}`;
  const call = (method, path, body) => request(method, `${org}${path}`, { token, body });
  return {
    token,
    organization,
    branch,
    call,
    /** The service path of an organization-scoped operation, as the fault switch matches it. */
    path: (suffix) => `${org}${suffix}`,
    async registers() {
      const reply = await call("GET", "/registers");
      const rows = Array.isArray(reply) ? reply : reply.data;
      return rows.filter((r) => r.branchId === branch.id && r.status === "active");
    },
    /** The open shift of the branch's first register, opened with `float` when there is none. */
    async ensureOpenShift(float = "500") {
      const [register] = await this.registers();
      const current = await call("GET", `/cash/current?registerId=${register.id}`);
      if (current) return current;
      return call("POST", "/cash/open", {
        operationId: crypto.randomUUID(),
        branchId: branch.id,
        registerId: register.id,
        openingAmount: float,
      });
    },
    async closeShiftIfOpen(counted = "0") {
      const [register] = await this.registers();
      const current = await call("GET", `/cash/current?registerId=${register.id}`);
      if (current) await call("POST", `/cash/sessions/${current.id}/close`, { operationId: crypto.randomUUID(), countedCash: counted });
    },
    /** The code of the first product whose name starts with `name`, as a scanner would read it. */
    async codeOf(name) {
      const query = new URLSearchParams({ branchId: branch.id, query: name, limit: "10" });
      const rows = (await call("GET", `/pos/lookup?${query}`)).data;
      const row = rows.find((r) => r.productName.startsWith(name) && r.code);
      assert.ok(row, `no product "${name}" with a code`);
      return row.code;
    },
    /** The whole record (variants, codes, prices, presentations) of every product whose name matches `name`. */
    async products(name) {
      const rows = (await call("GET", `/products?search=${encodeURIComponent(name)}&limit=20`)).data;
      return Promise.all(rows.map(async (row) => (await call("GET", `/products/${row.id}`)).data));
    },
    /** Completed and held sales of the branch, newest first (first page). */
    async sales(status) {
      const query = new URLSearchParams({ branchId: branch.id, limit: "100", ...(status ? { status } : {}) });
      return (await call("GET", `/sales?${query}`)).data;
    },
  };
}

/** Arms the service's fault switch: the next `method` request to exactly `path` commits but loses its reply (`drop_reply`) or answers 503 (`unavailable`). */
export async function armFault(mode, method, path) {
  await request("POST", "/__sandbox/faults", { body: { mode, method, path } });
}

/** The check digit of a 12-digit EAN-13 body. */
export function ean13(body) {
  const sum = [...body].reduce((acc, d, i) => acc + Number(d) * (i % 2 === 0 ? 1 : 3), 0);
  return body + String((10 - (sum % 10)) % 10);
}

export async function serviceUp() {
  try {
    return (await fetch(`${process.env.VESKAR_SANDBOX_URL}/health`)).ok;
  } catch {
    return false;
  }
}

async function until(predicate, timeoutMs, what) {
  const deadline = Date.now() + timeoutMs;
  while (!(await predicate())) {
    if (Date.now() > deadline) throw new Error(`timed out: ${what}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

export async function stopService() {
  // A suite that restarted the service recorded the new process beside the home folder.
  const pidFile = path.join(process.env.HOME, "sandbox.pid");
  const pid = existsSync(pidFile) ? readFileSync(pidFile, "utf8").trim() : process.env.VESKAR_SANDBOX_PID;
  process.kill(Number(pid), "SIGTERM");
  await until(async () => !(await serviceUp()), 10000, "the service to stop");
}

// Brings the service back for the scenarios that follow, on the same data.
export async function startService() {
  // Its requests go on in the run's service log, so a later suite's failure can still be read there.
  const log = openSync(path.join(process.env.VESKAR_E2E_OUT ?? new URL("../out", import.meta.url).pathname, "sandbox.log"), "a");
  const child = spawn(process.env.VESKAR_SANDBOX_BIN, ["--port", "3002", "--db", process.env.VESKAR_SANDBOX_DB, "--faults"], {
    stdio: ["ignore", log, log],
    detached: true,
  });
  child.unref();
  writeFileSync(path.join(process.env.HOME, "sandbox.pid"), String(child.pid));
  process.env.VESKAR_SANDBOX_PID = String(child.pid);
  await until(serviceUp, 15000, "the service to start again");
}
