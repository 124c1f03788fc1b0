import { createHash } from "node:crypto";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { memoryTokenStore } from "../../test/apiFakes";
import { fingerprint, ids, longToken, sale, saleInput, sessionInfo } from "../../test/recordFixtures";
import { ApiClientError, createApiClient, type ApiClient } from "../api";
import { setHostTransport, type JsonValue, type OfflineScope, type OperationState } from "../host";
import { RecordValidationError } from "../records/common";
import type { Sale } from "../records/sales";
import type { CompleteSaleInput } from "./eligibility";
import { OfflineSync, PROBE_TIMEOUT_MS, retryDelay, type OfflineClient, type SyncState } from "./engine";
import { fakeOfflineHost, type FakeOfflineHost } from "./fakeOfflineHost";
import {
  HELD_SALE_NEEDS_CONNECTION,
  NO_CACHE,
  REFUSAL,
  REPLAY_INTERRUPTED,
  REPLAY_REFUSED_INPUT,
  REPLAY_UNREADABLE_REPLY,
  STATUS,
} from "./messages";
import { REPLAY_TIMEOUT_MS } from "./replayFailure";

const networkDown = () => new TypeError("Failed to fetch");
const CATALOG: OfflineScope = { organizationId: ids.org, branchId: "catalog", registerId: "catalog" };
const SESSION: OfflineScope = { organizationId: "session", branchId: "catalog", registerId: "catalog" };
/** Lets every pending promise chain run; the fakes answer without timers. */
async function drain(): Promise<void> {
  for (let i = 0; i < 100; i += 1) await Promise.resolve();
}
const digest = (token: string) => createHash("sha256").update(token, "utf8").digest("hex");

function request(overrides: Record<string, unknown> = {}): CompleteSaleInput {
  return {
    operationId: ids.operation,
    ...saleInput(),
    payments: [{ method: "cash", amount: "100.00", tenderedAmount: "100.00" }],
    offlineExpectedTotal: "100.0000",
    expectedQuoteFingerprint: fingerprint,
    ...overrides,
  } as CompleteSaleInput;
}

const completedSale = sale() as Sale;

/** A request as the host keeps it: its JSON form. */
const stored = (value: CompleteSaleInput): JsonValue => JSON.parse(JSON.stringify(value)) as JsonValue;

let host: FakeOfflineHost;
let tokens: ReturnType<typeof memoryTokenStore>;
let online: ApiClient;
let connectivity: EventTarget;
let engine: OfflineSync;

/** The API client with every operation this engine touches replaced by a mock. */
function stubbedClient(): ApiClient {
  const real = createApiClient({
    baseUrl: "https://api.veskar.mx",
    mode: "desktop",
    tokenStore: tokens,
    fetch: () => Promise.reject(networkDown()),
  });
  return {
    ...real,
    health: vi.fn(async () => ({ status: "ok" as const, service: "veskar-api" as const })),
    completeSale: vi.fn(async () => completedSale),
    completeHeldSale: vi.fn(async () => completedSale),
    me: vi.fn(),
    getBusinessProfile: vi.fn(),
    listWarehouses: vi.fn(),
    listRegisters: vi.fn(),
    listPriceLists: vi.fn(),
    lookupPos: vi.fn(),
    getCurrentCash: vi.fn(),
    listSales: vi.fn(),
    previewPricing: vi.fn(),
    login: vi.fn(),
    googleLogin: vi.fn(),
    logout: vi.fn(),
    logoutAll: vi.fn(),
  };
}

const mocked = <K extends keyof ApiClient>(name: K) => vi.mocked(online[name] as (...args: never[]) => unknown);

beforeEach(() => {
  vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "Date"] });
  vi.setSystemTime(new Date("2026-01-31T18:05:00.000Z"));
  host = fakeOfflineHost();
  setHostTransport(host.transport);
  tokens = memoryTokenStore(longToken);
  online = stubbedClient();
  connectivity = new EventTarget();
  engine = new OfflineSync(online, tokens, { connectivity });
});

afterEach(() => {
  setHostTransport(null);
  vi.useRealTimers();
});

describe("status", () => {
  it("starts updated and runs every listener after each change, even an unchanged one", async () => {
    expect([engine.state, engine.detail]).toEqual(["updated", null]);
    const seen: string[] = [];
    const stop = engine.subscribe(() => seen.push(`${engine.state}:${engine.detail ?? ""}`));
    await engine.probeAndFlush();
    await engine.probeAndFlush();
    stop();
    await engine.probeAndFlush();
    expect(seen).toEqual(["updated:", "updated:", "updated:", "updated:"]);
  });
});

describe("completing a sale offline", () => {
  it.each([
    ["a single cash payment", {}, null],
    ["a sale discount written 0", { saleDiscountAmount: "0", discountReason: "x" }, null],
    ["a sale discount written 0.0000", { saleDiscountAmount: "0.0000", discountReason: "x" }, null],
    ["a line discount written 0", { lines: [{ ...saleInput().lines[0], discountAmount: "0" }] }, null],
    ["no register", { registerId: null }, REFUSAL.noRegister],
    ["an empty register", { registerId: "" }, REFUSAL.noRegister],
    ["no register and a card payment", { registerId: null, payments: [{ method: "card", amount: "100.00" }] }, REFUSAL.noRegister],
    ["no quote total", { offlineExpectedTotal: undefined }, REFUSAL.noQuote],
    ["an empty quote total", { offlineExpectedTotal: "" }, REFUSAL.noQuote],
    ["no quote total and a customer", { offlineExpectedTotal: undefined, customerId: ids.user }, REFUSAL.noQuote],
    ["a customer", { customerId: ids.user }, REFUSAL.needsCustomerServices],
    ["an appointment", { appointmentId: ids.session }, REFUSAL.needsCustomerServices],
    ["points to redeem", { loyaltyPointsToRedeem: 5 }, REFUSAL.needsCustomerServices],
    ["a sale discount written 0.00", { saleDiscountAmount: "0.00", discountReason: "x" }, REFUSAL.discounts],
    ["a line discount", { lines: [{ ...saleInput().lines[0], discountAmount: "5.0000" }] }, REFUSAL.discounts],
    [
      "two payments",
      {
        payments: [
          { method: "cash", amount: "60.00" },
          { method: "card", amount: "40.00" },
        ],
      },
      REFUSAL.cashOnly,
    ],
    ["one card payment", { payments: [{ method: "card", amount: "100.00" }] }, REFUSAL.cashOnly],
  ])("with %s", async (_, overrides, refusal) => {
    mocked("completeSale").mockRejectedValue(networkDown());
    const outcome = engine.client.completeSale(ids.org, request(overrides));
    if (refusal === null) {
      await expect(outcome).resolves.toEqual({ offlinePending: true });
      expect([engine.state, engine.detail]).toEqual(["offline", STATUS.saleQueued]);
      expect(host.operations.get(ids.operation)).toMatchObject({
        organizationId: ids.org,
        branchId: ids.branch,
        registerId: ids.register,
        kind: "complete_sale",
        state: "pending",
        createdAt: "2026-01-31T18:05:00.000Z",
        dependsOn: [],
        payload: stored(request(overrides)),
      });
    } else {
      await expect(outcome).rejects.toThrow(refusal);
      expect(host.operations.size).toBe(0);
    }
  });

  it("answers the service's sale and queues nothing when the service answers", async () => {
    await expect(engine.client.completeSale(ids.org, request())).resolves.toBe(completedSale);
    expect(engine.state).toBe("updated");
    expect(host.operations.size).toBe(0);
  });

  it("raises a refusal of the service unchanged", async () => {
    const refused = new ApiClientError(409, "stale_quote", "El precio cambió.");
    mocked("completeSale").mockRejectedValue(refused);
    await expect(engine.client.completeSale(ids.org, request())).rejects.toBe(refused);
    expect(host.operations.size).toBe(0);
  });

  it.each([
    ["a refused request, which never reached the service, is raised", "input", "raised"],
    ["a reply that could not be read, whose sale the service may hold, is queued", "reply", "queued"],
  ] as const)("of the validation errors, %s", async (_, source, outcome) => {
    const invalid = new RecordValidationError(source, [{ path: "payments", message: "Una venta admite máximo 10 pagos." }]);
    mocked("completeSale").mockRejectedValue(invalid);
    const result = engine.client.completeSale(ids.org, request());
    if (outcome === "raised") await expect(result).rejects.toBe(invalid);
    else await expect(result).resolves.toEqual({ offlinePending: true });
    expect(host.operations.size).toBe(outcome === "raised" ? 0 : 1);
  });

  it("accepts the same sale queued twice and refuses the id with another content", async () => {
    mocked("completeSale").mockRejectedValue(networkDown());
    await engine.client.completeSale(ids.org, request());
    await expect(engine.client.completeSale(ids.org, request())).resolves.toEqual({ offlinePending: true });
    await expect(engine.client.completeSale(ids.org, request({ offlineExpectedTotal: "99.0000" }))).rejects.toThrow(
      "operationId ya existe localmente con contenido distinto.",
    );
    expect(host.operations.size).toBe(1);
  });

  describe("a held sale", () => {
    const heldRequest = {
      operationId: ids.operation,
      payments: [{ method: "cash" as const, amount: "100.00" }],
      expectedQuoteFingerprint: fingerprint,
    };

    it("fails with the fixed message and is never queued when the service cannot be reached", async () => {
      mocked("completeHeldSale").mockRejectedValue(networkDown());
      await expect(engine.client.completeHeldSale(ids.org, ids.sale, heldRequest)).rejects.toThrow(HELD_SALE_NEEDS_CONNECTION);
      expect(host.operations.size).toBe(0);
    });

    it("raises a refusal of the service unchanged", async () => {
      const refused = new ApiClientError(422, "invalid", "Pago inválido.");
      mocked("completeHeldSale").mockRejectedValue(refused);
      await expect(engine.client.completeHeldSale(ids.org, ids.sale, heldRequest)).rejects.toBe(refused);
    });

    it("raises a refused request as it is, so the screen can draw a new id", async () => {
      const invalid = new RecordValidationError("input", [{ path: "expectedQuoteFingerprint", message: "x" }]);
      mocked("completeHeldSale").mockRejectedValue(invalid);
      await expect(engine.client.completeHeldSale(ids.org, ids.sale, heldRequest)).rejects.toBe(invalid);
    });
  });
});

describe("cached reads", () => {
  const lookup = { branchId: ids.branch, query: "coca" };
  const cases: [string, (client: OfflineClient) => Promise<unknown>, OfflineScope, string][] = [
    ["me", (c) => c.me(), SESSION, `me:${digest(longToken)}`],
    ["getBusinessProfile", (c) => c.getBusinessProfile(ids.org), CATALOG, `getBusinessProfile:["${ids.org}"]`],
    ["listWarehouses", (c) => c.listWarehouses(ids.org), CATALOG, `listWarehouses:["${ids.org}"]`],
    ["listRegisters", (c) => c.listRegisters(ids.org), CATALOG, `listRegisters:["${ids.org}"]`],
    ["listPriceLists", (c) => c.listPriceLists(ids.org), CATALOG, `listPriceLists:["${ids.org}"]`],
    [
      "lookupPos",
      (c) => c.lookupPos(ids.org, lookup),
      { organizationId: ids.org, branchId: ids.branch, registerId: "catalog" },
      `lookupPos:["${ids.org}",{"branchId":"${ids.branch}","query":"coca"}]`,
    ],
    ["lookupPos", (c) => c.lookupPos(ids.org, { query: "coca" }), CATALOG, `lookupPos:["${ids.org}",{"query":"coca"}]`],
    [
      "listSales",
      (c) => c.listSales(ids.org, { branchId: ids.branch, limit: 12 }),
      { organizationId: ids.org, branchId: ids.branch, registerId: "catalog" },
      `listSales:["${ids.org}",{"branchId":"${ids.branch}","limit":12}]`,
    ],
    [
      "previewPricing",
      (c) => c.previewPricing(ids.org, saleInput()),
      { organizationId: ids.org, branchId: ids.branch, registerId: ids.register },
      `previewPricing:["${ids.org}",{"branchId":"${ids.branch}","customerId":null,"lines":[{`,
    ],
    [
      "getCurrentCash",
      (c) => c.getCurrentCash(ids.org, ids.register),
      { organizationId: ids.org, branchId: "cash", registerId: ids.register },
      `getCurrentCash:["${ids.org}","${ids.register}"]`,
    ],
  ];

  it.each(cases)("%s keeps its reply and answers it when the service cannot be reached", async (name, run, scope, key) => {
    const reply = { from: name };
    mocked(name as keyof ApiClient)
      .mockResolvedValueOnce(reply)
      .mockRejectedValueOnce(networkDown());

    await expect(run(engine.client)).resolves.toEqual(reply);
    expect(engine.state).toBe("updated");
    await host.idle();
    const stored = [...host.cache.keys()].map((k) => JSON.parse(k) as string[]);
    expect(stored).toHaveLength(1);
    expect(stored[0]!.slice(0, 3)).toEqual([scope.organizationId, scope.branchId, scope.registerId]);
    expect(stored[0]![3]!.startsWith(key)).toBe(true);

    await expect(run(engine.client)).resolves.toEqual(reply);
    expect([engine.state, engine.detail]).toEqual(["offline", STATUS.readFromCache]);
  });

  it("orders members by key and drops undefined ones, so reordered calls share one entry", async () => {
    mocked("lookupPos")
      .mockResolvedValueOnce({ data: ["cached"] })
      .mockRejectedValue(networkDown());
    await engine.client.lookupPos(ids.org, { branchId: ids.branch, query: "coca", limit: 10 });
    await host.idle();
    await expect(
      engine.client.lookupPos(ids.org, { limit: 10, query: "coca", branchId: ids.branch, favorites: undefined }),
    ).resolves.toEqual({
      data: ["cached"],
    });
    expect(host.cache.size).toBe(1);
  });

  it("fails with the no-cache message for a read never made online", async () => {
    mocked("lookupPos").mockRejectedValue(networkDown());
    await expect(engine.client.lookupPos(ids.org, { query: "nunca" })).rejects.toThrow(NO_CACHE);
  });

  it("raises a service error unchanged, without the cache and without a status change", async () => {
    const refused = new ApiClientError(403, "forbidden", "Sin permiso.");
    mocked("listWarehouses").mockRejectedValue(refused);
    await expect(engine.client.listWarehouses(ids.org)).rejects.toBe(refused);
    expect(host.calls).not.toContain("offline_cache_get");
    expect(engine.state).toBe("updated");
  });

  it("never keeps a read whose key is longer than the store allows", async () => {
    const many = Array.from({ length: 12 }, () => saleInput().lines[0]);
    mocked("previewPricing").mockResolvedValueOnce({ total: "1" }).mockRejectedValue(networkDown());
    await engine.client.previewPricing(ids.org, saleInput({ lines: many }));
    await host.idle();
    expect(host.cache.size).toBe(0);
    await expect(engine.client.previewPricing(ids.org, saleInput({ lines: many }))).rejects.toThrow(NO_CACHE);
  });

  it("sends me straight to the service when no token is stored", async () => {
    await tokens.clear();
    const down = networkDown();
    mocked("me").mockResolvedValueOnce(sessionInfo()).mockRejectedValueOnce(down);
    await engine.client.me();
    await host.idle();
    await expect(engine.client.me()).rejects.toBe(down);
    expect(host.cache.size).toBe(0);
    expect(host.calls).not.toContain("offline_cache_get");
    expect(engine.state).toBe("updated");
  });

  it("raises a failure of the cache read made for a fallback", async () => {
    mocked("listRegisters").mockRejectedValue(networkDown());
    host.failures.set("offline_cache_get", "database is locked");
    await expect(engine.client.listRegisters(ids.org)).rejects.toThrow("database is locked");
  });

  it("still answers the reply when keeping it fails", async () => {
    host.failures.set("offline_cache_put", "disk I/O error");
    mocked("listRegisters").mockResolvedValue([]);
    await expect(engine.client.listRegisters(ids.org)).resolves.toEqual([]);
    await host.idle();
  });
});

describe("session caching", () => {
  const newToken = "n".repeat(40);
  const loginReply = { ...sessionInfo(), sessionToken: newToken };

  it("keeps the signed-in session under the new token's key, without the token itself", async () => {
    await tokens.clear();
    mocked("login").mockImplementation(async () => {
      await tokens.set(newToken);
      return loginReply;
    });
    await expect(engine.client.login({ email: "a@b.mx", password: "x" })).resolves.toBe(loginReply);
    expect(host.cached(SESSION, `me:${digest(newToken)}`)).toEqual(sessionInfo());

    mocked("me").mockRejectedValue(networkDown());
    await expect(engine.client.me()).resolves.toEqual(sessionInfo());
  });

  it("empties the cached session on sign-out, even when the request fails", async () => {
    await host.transport("offline_cache_put", {
      input: { scope: SESSION, cacheKey: `me:${digest(longToken)}`, payload: sessionInfo(), updatedAt: "t" },
    });
    const down = networkDown();
    mocked("logout").mockImplementation(async () => {
      await tokens.clear();
      throw down;
    });
    await expect(engine.client.logout()).rejects.toBe(down);
    expect(host.cached(SESSION, `me:${digest(longToken)}`)).toBeNull();

    // Even with the same token back, an offline start finds no session.
    await tokens.set(longToken);
    mocked("me").mockRejectedValue(networkDown());
    await expect(engine.client.me()).rejects.toThrow(NO_CACHE);
  });

  it("answers the session kept for the stored token only, and nothing once it was emptied or the store fails", async () => {
    await host.transport("offline_cache_put", {
      input: { scope: SESSION, cacheKey: `me:${digest(longToken)}`, payload: sessionInfo(), updatedAt: "t" },
    });
    await expect(engine.cachedSession()).resolves.toEqual(sessionInfo());
    await tokens.set(newToken);
    await expect(engine.cachedSession()).resolves.toBeNull();
    await tokens.set(longToken);
    host.failures.set("offline_cache_get", "database is locked");
    await expect(engine.cachedSession()).resolves.toBeNull();
    await tokens.clear();
    await expect(engine.cachedSession()).resolves.toBeNull();
  });
});

describe("replay", () => {
  const payloadOf = (operationId: string) => stored(request({ operationId }));
  const A = "aaaaaaaa-0000-4000-8000-000000000001";
  const B = "bbbbbbbb-0000-4000-8000-000000000002";
  const C = "cccccccc-0000-4000-8000-000000000003";

  const sentIds = () => mocked("completeSale").mock.calls.map((call) => (call[1] as unknown as { operationId: string }).operationId);
  const stateOf = (id: string) => host.operations.get(id)?.state;

  it("sends ready sales by scope, then creation time, and marks them synced", async () => {
    host.seed({ id: C, payload: payloadOf(C), organizationId: "org-2", createdAt: "2026-01-31T09:00:00.000Z" });
    host.seed({ id: B, payload: payloadOf(B), createdAt: "2026-01-31T11:00:00.000Z" });
    host.seed({ id: A, payload: payloadOf(A), createdAt: "2026-01-31T10:00:00.000Z" });
    await engine.probeAndFlush();
    expect(sentIds()).toEqual([A, B, C]);
    expect(mocked("completeSale").mock.calls[2]![0]).toBe("org-2");
    expect([A, B, C].map(stateOf)).toEqual(["synced", "synced", "synced"]);
    expect(host.audit.filter((row) => row.operationId === A).map((row) => row.toState)).toEqual(["syncing", "synced"]);
    expect(engine.state).toBe("updated");
  });

  it("skips operations that wait for others", async () => {
    host.seed({ id: A, payload: payloadOf(A), dependsOn: [B] });
    host.seed({ id: B, payload: payloadOf(B), state: "conflict" });
    await engine.flush();
    expect(online.completeSale).not.toHaveBeenCalled();
  });

  it.each([403, 409, 422])("keeps a sale refused with %i as a conflict and goes on", async (status) => {
    host.seed({ id: A, payload: payloadOf(A) });
    host.seed({ id: B, payload: payloadOf(B), createdAt: "2026-01-31T11:00:00.000Z" });
    mocked("completeSale").mockRejectedValueOnce(new ApiClientError(status, "stale_quote", "El precio cambió."));
    await engine.flush();
    expect(host.operations.get(A)).toMatchObject({
      state: "conflict",
      lastError: "El precio cambió.",
      conflictJson: { status, code: "stale_quote" },
    });
    expect(stateOf(B)).toBe("synced");
    expect(vi.getTimerCount()).toBe(0);
  });

  it("leaves the status in error after a replay whose last sale was a conflict", async () => {
    host.seed({ id: A, payload: payloadOf(A) });
    mocked("completeSale").mockRejectedValueOnce(new ApiClientError(422, undefined, "Venta inválida."));
    await engine.probeAndFlush();
    expect(host.operations.get(A)?.conflictJson).toEqual({ status: 422, code: null });
    expect([engine.state, engine.detail]).toEqual(["error", STATUS.conflict]);
  });

  it("retries a sale the service failed after 1, 2, 4, 8, 16, 30 and 30 seconds", async () => {
    host.seed({ id: A, payload: payloadOf(A) });
    mocked("completeSale").mockRejectedValue(new ApiClientError(500, "internal", "Error interno."));
    await engine.probeAndFlush();
    expect(host.operations.get(A)).toMatchObject({ state: "failed", lastError: "Error interno.", attemptCount: 1 });
    expect([engine.state, engine.detail]).toEqual(["error", STATUS.retryArmed]);

    for (const [attempt, delay] of [1000, 2000, 4000, 8000, 16000, 30000, 30000].entries()) {
      await vi.advanceTimersByTimeAsync(delay - 1);
      expect(online.completeSale).toHaveBeenCalledTimes(attempt + 1);
      await vi.advanceTimersByTimeAsync(1);
      expect(online.completeSale).toHaveBeenCalledTimes(attempt + 2);
    }
    expect(sentIds().every((id) => id === A)).toBe(true);
  });

  it("stops at a lost connection and leaves the later sales pending", async () => {
    host.seed({ id: A, payload: payloadOf(A) });
    host.seed({ id: B, payload: payloadOf(B), createdAt: "2026-01-31T11:00:00.000Z" });
    mocked("completeSale").mockRejectedValueOnce(networkDown());
    await engine.probeAndFlush();
    expect(host.operations.get(A)).toMatchObject({ state: "failed", lastError: REPLAY_INTERRUPTED });
    expect(stateOf(B)).toBe("pending");
    expect(sentIds()).toEqual([A]);
    expect([engine.state, engine.detail]).toEqual(["offline", STATUS.connectionDropped]);
    expect(vi.getTimerCount()).toBe(0);
  });

  it("runs one replay at a time", async () => {
    host.seed({ id: A, payload: payloadOf(A) });
    host.seed({ id: B, payload: payloadOf(B), createdAt: "2026-01-31T11:00:00.000Z" });
    let answer: (sale: Sale) => void = () => undefined;
    mocked("completeSale").mockImplementationOnce(() => new Promise<Sale>((resolve) => (answer = resolve)));
    const first = engine.flush();
    await drain();
    // B is still pending while A is on its way; a second replay must not send it beside A.
    await engine.flush();
    expect(sentIds()).toEqual([A]);
    answer(completedSale);
    await first;
    expect(sentIds()).toEqual([A, B]);
    expect([A, B].map(stateOf)).toEqual(["synced", "synced"]);
  });

  it.each([
    ["the probe fails", () => mocked("health").mockRejectedValue(networkDown())],
    ["the store fails during the replay", () => host.failures.set("offline_list_ready_all", "database is locked")],
  ])("reports offline when %s", async (_, fail) => {
    fail();
    await engine.probeAndFlush();
    expect([engine.state, engine.detail]).toEqual(["offline", STATUS.probeFailed]);
  });

  describe("a failed send of the first of two sales", () => {
    interface Case {
      name: string;
      /** What the first send of A does; "hang" never answers. */
      failure: Error | "hang";
      state: OperationState;
      lastError: string;
      conflictJson?: JsonValue;
      /** B is sent in the same replay. */
      goesOn: boolean;
      status: [SyncState, string];
      /** When A is sent again, counted from its failure; null: never. */
      resendAfter: number | null;
    }
    const lost = {
      state: "failed",
      lastError: REPLAY_INTERRUPTED,
      goesOn: false,
      status: ["offline", STATUS.connectionDropped],
      resendAfter: 1000,
    } as const;
    const ownBackOff = { state: "failed", goesOn: true, status: ["error", STATUS.retryArmed], resendAfter: 1000 } as const;
    const conflict = (status: number): Case => ({
      name: `answered ${status}`,
      failure: new ApiClientError(status, "quote_stale", "El precio cambió."),
      state: "conflict",
      lastError: "El precio cambió.",
      conflictJson: { status, code: "quote_stale" },
      goesOn: true,
      status: ["error", STATUS.conflict],
      resendAfter: null,
    });
    const cases: Case[] = [
      { name: "a network error", failure: networkDown(), ...lost, status: [...lost.status] },
      { name: "no answer within the replay time-out", failure: "hang", ...lost, status: [...lost.status] },
      {
        name: "answered 503",
        failure: new ApiClientError(503, "unavailable", "Servicio no disponible."),
        ...ownBackOff,
        lastError: "Servicio no disponible.",
        status: [...ownBackOff.status],
      },
      conflict(409),
      conflict(403),
      conflict(422),
      {
        name: "an unreadable reply",
        failure: new SyntaxError("Unexpected token '<'"),
        ...ownBackOff,
        lastError: REPLAY_UNREADABLE_REPLY,
        status: [...ownBackOff.status],
      },
      {
        name: "a reply that fails validation",
        failure: new RecordValidationError("reply", [{ path: "id", message: "Requerido" }]),
        ...ownBackOff,
        lastError: REPLAY_UNREADABLE_REPLY,
        status: [...ownBackOff.status],
      },
      {
        name: "a stored sale that no longer validates",
        failure: new RecordValidationError("input", [{ path: "payments", message: "Una venta admite máximo 10 pagos." }]),
        ...ownBackOff,
        lastError: `${REPLAY_REFUSED_INPUT} payments: Una venta admite máximo 10 pagos.`,
        status: [...ownBackOff.status],
      },
    ];

    it.each(cases)("$name", async ({ failure, state, lastError, conflictJson, goesOn, status, resendAfter }) => {
      host.seed({ id: A, payload: payloadOf(A) });
      host.seed({ id: B, payload: payloadOf(B), createdAt: "2026-01-31T11:00:00.000Z" });
      mocked("completeSale").mockImplementationOnce(() =>
        failure === "hang" ? new Promise<Sale>(() => undefined) : Promise.reject(failure),
      );
      const starting = engine.start();
      if (failure === "hang") await vi.advanceTimersByTimeAsync(REPLAY_TIMEOUT_MS);
      await starting;

      expect(host.operations.get(A)).toMatchObject({ state, lastError, conflictJson: conflictJson ?? null, attemptCount: 1 });
      expect(stateOf(B)).toBe(goesOn ? "synced" : "pending");
      expect([engine.state, engine.detail]).toEqual(status);
      const firstReplay = goesOn ? [A, B] : [A];
      expect(sentIds()).toEqual(firstReplay);

      if (resendAfter === null) {
        await vi.advanceTimersByTimeAsync(60_000);
        expect(sentIds()).toEqual(firstReplay);
        return;
      }
      await vi.advanceTimersByTimeAsync(resendAfter - 1);
      expect(sentIds()).toEqual(firstReplay);
      await vi.advanceTimersByTimeAsync(1);
      // After a lost connection the sale that lost it goes last, behind B.
      expect(sentIds()).toEqual([A, B, A]);
      expect([A, B].map(stateOf)).toEqual(["synced", "synced"]);
      expect(engine.state).toBe("updated");
    });
  });

  // The service's health answers while one sale's send fails every time: that
  // sale must be sent again with back-off, not every second, and must not hold
  // the next one back.
  it.each([
    ["an unreadable reply", () => new SyntaxError("Unexpected end of JSON input"), "error"],
    ["a network error", networkDown, "offline"],
  ] as const)("with %s on every send of one sale, it is sent 6 times in a minute and the other goes through", async (_, error, badge) => {
    host.seed({ id: A, payload: payloadOf(A) });
    host.seed({ id: B, payload: payloadOf(B), createdAt: "2026-01-31T11:00:00.000Z" });
    vi.mocked(online.completeSale).mockImplementation(async (_organization, sent) => {
      if (sent.operationId === A) throw error();
      return completedSale;
    });
    const badges = new Set<SyncState>();
    engine.subscribe(() => badges.add(engine.state));
    await engine.start();
    await vi.advanceTimersByTimeAsync(60_000);

    // At 0, 1, 3, 7, 15 and 31 s; the next would be at 61 s.
    expect(sentIds().filter((id) => id === A)).toHaveLength(6);
    expect(online.health).toHaveBeenCalledTimes(6);
    expect(stateOf(B)).toBe("synced");
    expect(host.operations.get(A)).toMatchObject({ state: "failed", attemptCount: 6 });
    expect(engine.state).toBe(badge);
    // A service that answers is never shown as unreachable because one sale's reply cannot be read.
    expect(badges.has("offline")).toBe(badge === "offline");
  });

  it("does not send a failed sale again before its own back-off, whatever starts the replay", async () => {
    host.seed({ id: A, payload: payloadOf(A), state: "failed", attemptCount: 3, updatedAt: "2026-01-31T18:04:59.000Z" });
    await engine.flush();
    expect(online.completeSale).not.toHaveBeenCalled();
    expect([engine.state, engine.detail]).toEqual(["error", STATUS.retryArmed]);
    // Listed with three attempts, it waits 4 s from its last failure, one of which has passed.
    await vi.advanceTimersByTimeAsync(2999);
    expect(online.completeSale).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(stateOf(A)).toBe("synced");
  });

  it("waits 1 s after no earlier attempt and at most 30 s", () => {
    expect([0, 1, 2, 3, 4, 5, 6, 40].map(retryDelay)).toEqual([1000, 2000, 4000, 8000, 16000, 30000, 30000, 30000]);
  });
});

describe("unsynced sales", () => {
  it("counts every kept sale the service has not recorded: waiting, being sent, failed and in conflict", async () => {
    const states = ["pending", "syncing", "failed", "conflict", "synced"] as const;
    states.forEach((state, n) => host.seed({ id: `op-${n}`, payload: stored(request()), state }));
    expect(await engine.unsyncedSales()).toBe(4);
  });
});

describe("start", () => {
  it("requeues interrupted sends after the store is ready and before the summary, then probes", async () => {
    await engine.start();
    expect(host.calls.slice(0, 3)).toEqual(["offline_initialize", "offline_requeue_syncing", "offline_queue_summary"]);
    expect(online.health).toHaveBeenCalledTimes(1);
  });

  it("sends a sale interrupted in syncing again under the same operation id", async () => {
    host.seed({ id: ids.operation, payload: stored(request()), state: "syncing", attemptCount: 1 });
    await engine.start();
    expect(mocked("completeSale").mock.calls).toEqual([[host.operations.get(ids.operation)!.organizationId, request()]]);
    expect(host.operations.get(ids.operation)).toMatchObject({ state: "synced", attemptCount: 2 });
    expect(host.audit.map((row) => `${row.fromState}>${row.toState}:${row.detail ?? ""}`)).toEqual([
      "syncing>pending:requeued after interruption",
      "pending>syncing:",
      "syncing>synced:",
    ]);
  });

  it("shows the conflicts left for review until the probe answers", async () => {
    host.seed({ id: "conflict-1", payload: {}, state: "conflict" });
    host.seed({ id: "conflict-2", payload: {}, state: "conflict" });
    mocked("health").mockImplementation(async () => {
      expect([engine.state, engine.detail]).toEqual(["error", "2 operación(es) offline requieren revisión."]);
      throw networkDown();
    });
    await engine.start();
    expect(online.health).toHaveBeenCalled();
    expect(engine.state).toBe("offline");
  });

  it("follows the browser's connectivity events", async () => {
    await engine.start();
    connectivity.dispatchEvent(new Event("offline"));
    expect([engine.state, engine.detail]).toEqual(["offline", STATUS.browserOffline]);

    host.seed({ id: ids.operation, payload: stored(request()) });
    connectivity.dispatchEvent(new Event("online"));
    await drain();
    expect(host.operations.get(ids.operation)?.state).toBe("synced");
    expect(engine.state).toBe("updated");
  });

  it("asks a service that went away again, less and less often, and replays once it answers", async () => {
    mocked("health").mockRejectedValue(networkDown());
    await engine.start();
    expect(engine.state).toBe("offline");
    await vi.advanceTimersByTimeAsync(1000);
    await vi.advanceTimersByTimeAsync(2000);
    expect(online.health).toHaveBeenCalledTimes(3);
    await vi.advanceTimersByTimeAsync(3999);
    expect(online.health).toHaveBeenCalledTimes(3);

    // The service is back, with a sale kept while it was away.
    host.seed({ id: ids.operation, payload: stored(request()) });
    mocked("health").mockResolvedValue({ status: "ok", service: "veskar-api" });
    await vi.advanceTimersByTimeAsync(1);
    await drain();
    expect(host.operations.get(ids.operation)?.state).toBe("synced");
    expect(engine.state).toBe("updated");
    // Nothing asks again while the service answers.
    await vi.advanceTimersByTimeAsync(60_000);
    expect(online.health).toHaveBeenCalledTimes(4);
  });

  it("counts a probe that never answers as failed and asks again", async () => {
    mocked("health").mockReturnValueOnce(new Promise(() => undefined));
    await vi.advanceTimersByTimeAsync(0);
    const starting = engine.start();
    await vi.advanceTimersByTimeAsync(PROBE_TIMEOUT_MS);
    await starting;
    expect(engine.state).toBe("offline");
    await vi.advanceTimersByTimeAsync(1000);
    await drain();
    expect(online.health).toHaveBeenCalledTimes(2);
    expect(engine.state).toBe("updated");
  });

  it.each(["offline_initialize", "offline_requeue_syncing", "offline_queue_summary"])(
    "ends quietly when %s fails: no probe, no listeners, status untouched",
    async (command) => {
      host.failures.set(command, "La versión local de Offline/Sync no es compatible.");
      await expect(engine.start()).resolves.toBeUndefined();
      connectivity.dispatchEvent(new Event("offline"));
      expect(online.health).not.toHaveBeenCalled();
      expect(engine.state).toBe("updated");
    },
  );

  it("tries the store again on the next ready after a failure", async () => {
    host.failures.set("offline_initialize", "unable to open database file");
    await expect(engine.ready()).rejects.toThrow("unable to open database file");
    host.failures.delete("offline_initialize");
    await engine.ready();
    await engine.ready();
    expect(host.calls.filter((c) => c === "offline_initialize")).toHaveLength(2);
  });
});

describe("kept sales for review", () => {
  const described = [{ variantId: ids.variant, productName: "Leche entera", variantName: "1 L", code: "750100", unitName: "Pieza" }];

  it("lists what waits with its lines, refusal and next retry, and settled conflicts with how they ended", async () => {
    mocked("completeSale").mockRejectedValue(networkDown());
    await engine.client.completeSale(ids.org, request(), described);
    host.seed({ id: "op-failed", payload: {}, state: "failed", attemptCount: 2, updatedAt: "2026-01-31T18:00:00.000Z" });
    host.seed({
      id: "op-conflict",
      payload: stored(request({ operationId: ids.session })),
      state: "conflict",
      lastError: "Sin existencias.",
      conflictJson: { status: 409, code: "insufficient_stock" },
      createdAt: "2026-01-31T09:00:00.000Z",
    });

    const open = await engine.keptSales("open");
    expect(open.map((kept) => [kept.id, kept.state, kept.nextRetryAt])).toEqual([
      ["op-conflict", "conflict", null],
      ["op-failed", "failed", "2026-01-31T18:00:02.000Z"],
      [ids.operation, "pending", null],
    ]);
    const [conflict, failed, queued] = open;
    expect(conflict).toMatchObject({ message: "Sin existencias.", refusal: { status: 409, code: "insufficient_stock" }, described: [] });
    expect(failed?.sale).toBeNull();
    expect(queued).toMatchObject({ described, total: "100.0000", registerId: ids.register });
    expect(queued?.sale?.lines.map((line) => line.variantId)).toEqual([ids.variant]);

    await engine.settleConflict("op-conflict", "discarded", "Se devolvió el efectivo");
    expect(await engine.keptSales("settled")).toEqual([
      expect.objectContaining({
        id: "op-conflict",
        message: "Sin existencias.",
        settlement: { outcome: "discarded", note: "Se devolvió el efectivo", settledAt: "2026-01-31T18:05:00.000Z" },
      }),
    ]);
    expect(host.audit.at(-1)).toEqual({
      operationId: "op-conflict",
      fromState: "conflict",
      toState: "synced",
      detail: "discarded: Se devolvió el efectivo",
    });
  });

  it("keeps counting conflicts on the badge across successful reads until each is settled", async () => {
    host.seed({ id: "conflict-1", payload: {}, state: "conflict" });
    host.seed({ id: "conflict-2", payload: {}, state: "conflict" });
    await engine.start();
    mocked("listWarehouses").mockResolvedValue([]);
    await engine.client.listWarehouses(ids.org);
    expect([engine.state, engine.detail, engine.conflictCount]).toEqual(["error", STATUS.conflictsAtStart(2), 2]);

    await engine.settleConflict("conflict-1", "recharged", "A-0042");
    expect([engine.state, engine.detail, engine.conflictCount]).toEqual(["error", STATUS.conflictsAtStart(1), 1]);
    await expect(engine.settleConflict("conflict-1", "discarded", "otra vez")).rejects.toThrow("La venta guardada no está en conflicto.");

    await engine.settleConflict("conflict-2", "discarded", "Cliente se fue");
    expect([engine.state, engine.conflictCount]).toEqual(["updated", 0]);
  });

  it("counts a conflict met during a replay, so the next read keeps the badge on it", async () => {
    host.seed({ id: "op-a", payload: stored(request({ operationId: "aaaaaaaa-0000-4000-8000-000000000001" })) });
    mocked("completeSale").mockRejectedValueOnce(new ApiClientError(409, "stale_quote", "El precio cambió."));
    await engine.probeAndFlush();
    mocked("listWarehouses").mockResolvedValue([]);
    await engine.client.listWarehouses(ids.org);
    expect([engine.state, engine.conflictCount]).toEqual(["error", 1]);
  });
});
