// The offline sync engine: wraps the API client so that the counter keeps
// working while the service cannot be reached. Nine reads are cached in the
// host's offline store and answered from it when the connection is lost; an
// eligible cash sale is queued in the host and replayed, in order and under
// its own operation id, once the service answers again.
//
// A connection failure is every failure that is not an `ApiClientError`: a
// network failure, a cancelled request, an unreadable or invalid reply, a
// failing token store. An `ApiClientError` means the service answered. The
// replay is stricter (replayFailure.ts): a reply it cannot read, or a stored
// sale that no longer passes the request rules, is that sale's own failure,
// retried with its own back-off, and only a network failure or a time-out
// counts as a lost connection.
import type { ApiClient } from "../api";
import { isApiClientError } from "../api";
import { hostCommands, type JsonValue, type OfflineScope, type OperationRow } from "../host";
import { nowIso } from "../ids";
import { isRefusedInput } from "../records/common";
import type { Sale } from "../records/sales";
import type { TokenStore } from "../tokenStore";
import { offlineRefusal, type CompleteSaleInput } from "./eligibility";
import { describedLinesKey, LineDescriptions, readKeptSales, type KeptSale, type LineDescription, type ReviewView } from "./keptSales";
import { branchOrCatalogScope, cashScope, catalogScope, organizationOf, readKey, SESSION_SCOPE, sessionKey } from "./keys";
import { HELD_SALE_NEEDS_CONNECTION, NO_CACHE, REPLAY_INTERRUPTED, STATUS } from "./messages";
import { judgeReplayFailure, REPLAY_TIMEOUT_MS, ReplayTimeout } from "./replayFailure";
import { retryDelay } from "./retryDelay";

export type SyncState = "updated" | "offline" | "syncing" | "error";

/** The answer of `completeSale` when the sale was stored on this computer instead. */
export interface OfflinePending {
  offlinePending: true;
}

/** The client the screens use: the API client, with `completeSale` able to answer a locally stored sale. */
export type OfflineClient = Omit<ApiClient, "completeSale"> & {
  /** `described`: the lines as the cashier saw them, kept beside the sale when it is stored on this computer. */
  completeSale(organizationId: string, request: CompleteSaleInput, described?: readonly LineDescription[]): Promise<Sale | OfflinePending>;
};

export interface OfflineSyncOptions {
  /** Where the browser's `online` and `offline` events arrive; the window by default. */
  connectivity?: EventTarget;
}

export { retryDelay };

// Values crossing the bridge are plain JSON; replies and requests are records
// made of JSON values, so they are passed as such.
const asJson = (value: unknown): JsonValue => value as JsonValue;

const ignore = (): undefined => undefined;

/** A health probe that has not answered by then counts as failed; a hung one must not stop the re-probing. */
export const PROBE_TIMEOUT_MS = 10_000;

/** `pending`, or a rejection with `expiry()` once `ms` have passed without an answer. */
function within<T>(pending: Promise<T>, ms: number, expiry: () => Error): Promise<T> {
  let timer: ReturnType<typeof setTimeout> | undefined;
  const expired = new Promise<never>((_, reject) => {
    timer = setTimeout(() => reject(expiry()), ms);
  });
  return Promise.race([pending, expired]).finally(() => clearTimeout(timer));
}

/** How a replay ended: every ready sale was tried, the connection was lost, or another replay was running. */
export type ReplayEnd = "done" | "connection lost" | "busy";

/** Milliseconds until a failed operation has waited out its own back-off; 0 when it may be sent. */
function waitBeforeResend(operation: OperationRow, now: number): number {
  if (operation.state !== "failed" || operation.attemptCount === 0) return 0;
  const backOff = retryDelay(operation.attemptCount - 1);
  const since = now - Date.parse(operation.updatedAt);
  // A clock set back must not hold the sale for longer than its back-off.
  if (Number.isNaN(since) || since < 0) return backOff;
  return Math.max(0, backOff - since);
}

export class OfflineSync {
  readonly online: ApiClient;
  readonly tokenStore: TokenStore;
  readonly client: OfflineClient;

  private currentState: SyncState = "updated";
  private currentDetail: string | null = null;
  private readonly listeners = new Set<() => void>();
  private initialized = false;
  private flushing = false;
  private started = false;
  private probeTimer: ReturnType<typeof setTimeout> | null = null;
  /** Probes since the last replay that ended without losing the connection; sets the probe's back-off. */
  private failedProbes = 0;
  /** Each failed sale's own retry timer, by operation id. */
  private readonly retryTimers = new Map<string, ReturnType<typeof setTimeout>>();
  /** The sale whose send last ended a replay by losing the connection; the next replay sends it last. */
  private interrupted: string | null = null;
  /** Refused sales waiting for a person; while any wait, the status never reads `updated`. */
  private conflicts = 0;
  private readonly connectivity: EventTarget;

  constructor(online: ApiClient, tokenStore: TokenStore, options: OfflineSyncOptions = {}) {
    this.online = online;
    this.tokenStore = tokenStore;
    this.connectivity = options.connectivity ?? window;
    this.client = this.decorate();
  }

  get state(): SyncState {
    return this.currentState;
  }

  get detail(): string | null {
    return this.currentDetail;
  }

  /** Refused sales kept for review, as last counted. */
  get conflictCount(): number {
    return this.conflicts;
  }

  /** Runs `listener` after every status change; returns the function that stops it. */
  subscribe(listener: () => void): () => void {
    this.listeners.add(listener);
    return () => {
      this.listeners.delete(listener);
    };
  }

  private setStatus(state: SyncState, detail: string | null = null): void {
    // A refused sale is not settled by the next read that succeeds.
    if (state === "updated" && this.conflicts > 0) {
      state = "error";
      detail = STATUS.conflictsAtStart(this.conflicts);
    }
    this.currentState = state;
    this.currentDetail = detail;
    for (const listener of [...this.listeners]) listener();
    // The browser's "online" event only reports the machine's own network; a
    // service that went away and came back says nothing, so while the service
    // is out of reach it is asked again, less and less often.
    if (state === "offline") this.scheduleProbe();
  }

  private scheduleProbe(): void {
    if (!this.started || this.probeTimer !== null) return;
    this.probeTimer = setTimeout(() => {
      this.probeTimer = null;
      void this.probeAndFlush();
    }, retryDelay(this.failedProbes));
    this.failedProbes += 1;
  }

  /** Makes sure the host store exists; a failure leaves it to the next call to try again. */
  async ready(): Promise<void> {
    if (this.initialized) return;
    await hostCommands.offlineInitialize();
    this.initialized = true;
  }

  /**
   * Start-up: the store, the recovery of interrupted sends, the conflicts
   * left for review, the connectivity events and a first probe and replay.
   * Never rejects; a store failure ends it quietly before anything listens.
   */
  async start(): Promise<void> {
    try {
      await this.ready();
      // A send cut short by the end of the page or the process left its
      // operation in `syncing`, which no replay lists; it goes back to the
      // queue and is sent again under the same id.
      await hostCommands.offlineRequeueSyncing();
      const [, conflicts] = await hostCommands.offlineQueueSummary();
      this.conflicts = conflicts;
      if (conflicts !== 0) this.setStatus("error", STATUS.conflictsAtStart(conflicts));
    } catch {
      return;
    }
    this.started = true;
    this.connectivity.addEventListener("offline", () => this.setStatus("offline", STATUS.browserOffline));
    this.connectivity.addEventListener("online", () => void this.probeAndFlush());
    await this.probeAndFlush();
  }

  /** Kept sales the service has not recorded yet: waiting, being sent, failed or in conflict. */
  async unsyncedSales(): Promise<number> {
    await this.ready();
    const [open, conflicts] = await hostCommands.offlineQueueSummary();
    return open + conflicts;
  }

  /** The kept sales of one view, with the lines as described when each was kept. */
  async keptSales(view: ReviewView): Promise<KeptSale[]> {
    await this.ready();
    const kept = readKeptSales(await hostCommands.offlineListReview(view));
    return Promise.all(
      kept.map(async (sale) => {
        const scope = { organizationId: sale.organizationId, branchId: sale.branchId, registerId: sale.registerId };
        const described = LineDescriptions.safeParse(await this.cacheGet(scope, describedLinesKey(sale.id)).catch(ignore));
        return described.success ? { ...sale, described: described.data } : sale;
      }),
    );
  }

  /**
   * Settles a refused sale: charged again under a new folio, or discarded with
   * a reason. The conflicts are counted again and the status follows.
   */
  async settleConflict(id: string, outcome: "recharged" | "discarded", note: string): Promise<void> {
    await this.ready();
    await hostCommands.offlineSettleConflict(id, outcome, note, nowIso());
    const [, conflicts] = await hostCommands.offlineQueueSummary();
    this.conflicts = conflicts;
    if (conflicts > 0) this.setStatus("error", STATUS.conflictsAtStart(conflicts));
    else if (this.currentState === "error") this.setStatus("updated");
    else this.setStatus(this.currentState, this.currentDetail);
  }

  async cachePut(scope: OfflineScope, cacheKey: string, payload: JsonValue): Promise<void> {
    await this.ready();
    await hostCommands.offlineCachePut({ scope, cacheKey, payload, updatedAt: nowIso() });
  }

  async cacheGet(scope: OfflineScope, cacheKey: string): Promise<JsonValue> {
    await this.ready();
    return hostCommands.offlineCacheGet(scope, cacheKey);
  }

  /** The cache key of a read other than `me`: the operation and its canonical argument list. */
  cacheKey(operation: string, args: readonly unknown[]): string {
    return readKey(operation, args);
  }

  /** Runs a read, keeps its reply, and answers the kept reply when the service cannot be reached. */
  async cached<T>(operation: string, scope: OfflineScope, args: readonly unknown[], call: () => Promise<T>): Promise<T> {
    if (operation === "me") {
      // The session check goes out at once: hashing the token for the key needs no round trip of its own.
      const pending = call();
      pending.catch(ignore);
      const key = await sessionKey(this.tokenStore);
      return key === null ? pending : this.keep(scope, key, pending);
    }
    return this.keep(scope, this.cacheKey(operation, args), call());
  }

  /** The session last kept for the stored token, or null (no token, none kept, or the store failed). */
  async cachedSession(): Promise<JsonValue> {
    const key = await sessionKey(this.tokenStore);
    if (key === null) return null;
    return this.cacheGet(SESSION_SCOPE, key).catch(() => null);
  }

  private async keep<T>(scope: OfflineScope, key: string, pending: Promise<T>): Promise<T> {
    let reply: T;
    try {
      reply = await pending;
    } catch (error) {
      if (isApiClientError(error)) throw error;
      this.setStatus("offline", STATUS.readFromCache);
      const kept = await this.cacheGet(scope, key);
      if (kept === null) throw new Error(NO_CACHE);
      return kept as T;
    }
    this.setStatus("updated");
    // Kept in the background; a key the store refuses is simply never kept.
    void this.cachePut(scope, key, asJson(reply)).catch(ignore);
    return reply;
  }

  /**
   * Asks the service for its health and, when it answers, replays the queue. Never rejects.
   * The probe's back-off starts over only when a replay ends without losing the
   * connection: a service whose health answers while every send fails must not
   * be asked again every second.
   */
  async probeAndFlush(): Promise<void> {
    try {
      await within(this.online.health(), PROBE_TIMEOUT_MS, () => new Error("probe timed out"));
      this.setStatus("updated");
      if ((await this.flush()) === "done") this.failedProbes = 0;
    } catch {
      this.setStatus("offline", STATUS.probeFailed);
    }
  }

  /** Runs `probeAndFlush` once the operation has waited `delay`; a newer timer for it replaces the older. */
  private armRetry(operationId: string, delay: number): void {
    const earlier = this.retryTimers.get(operationId);
    if (earlier !== undefined) clearTimeout(earlier);
    this.retryTimers.set(
      operationId,
      setTimeout(() => {
        this.retryTimers.delete(operationId);
        void this.probeAndFlush();
      }, delay),
    );
  }

  /** The store's order, except that the sale that last lost the connection goes last, so it cannot hold the others back. */
  private replayOrder(operations: OperationRow[]): OperationRow[] {
    const last = operations.filter((operation) => operation.id === this.interrupted);
    return [...operations.filter((operation) => operation.id !== this.interrupted), ...last];
  }

  /**
   * Replays the ready operations in the store's order. One replay at a time;
   * a call made while one runs returns at once. A failed sale is sent again
   * only once it has waited its own back-off; until then the replay moves on
   * to the next one. A lost connection ends the replay. A host store failure
   * ends the replay and rejects.
   */
  async flush(): Promise<ReplayEnd> {
    if (this.flushing) return "busy";
    this.flushing = true;
    try {
      let retryArmed = false;
      let conflicts = false;
      const operations = this.replayOrder(await hostCommands.offlineListReadyAll());
      for (const operation of operations) {
        if (operation.dependsOn.length > 0) continue;
        const wait = waitBeforeResend(operation, Date.now());
        if (wait > 0) {
          this.armRetry(operation.id, wait);
          retryArmed = true;
          continue;
        }
        const outcome = await this.send(operation);
        if (outcome === "connection lost") {
          this.interrupted = operation.id;
          return "connection lost";
        }
        if (operation.id === this.interrupted) this.interrupted = null;
        if (outcome === "retry") retryArmed = true;
        if (outcome === "conflict") conflicts = true;
      }
      if (retryArmed) this.setStatus("error", STATUS.retryArmed);
      // A later sale sent after a conflict must not hide it.
      else if (conflicts) this.setStatus("error", STATUS.conflict);
      else if (this.currentState !== "error") this.setStatus("updated");
      return "done";
    } finally {
      this.flushing = false;
    }
  }

  /** Sends one queued sale and records its outcome in the store. */
  private async send(operation: OperationRow): Promise<"done" | "conflict" | "retry" | "connection lost"> {
    this.setStatus("syncing", STATUS.syncing);
    await hostCommands.offlineTransition(operation.id, "syncing", null, null, nowIso());
    // Only the send itself is judged here; the store's own failures below end the replay.
    let failure: { error: unknown } | null = null;
    try {
      const sending = this.online.completeSale(operation.organizationId, operation.payload as unknown as CompleteSaleInput);
      await within(sending, REPLAY_TIMEOUT_MS, () => new ReplayTimeout());
    } catch (error) {
      failure = { error };
    }
    if (failure === null) {
      await hostCommands.offlineTransition(operation.id, "synced", null, null, nowIso());
      return "done";
    }
    const verdict = judgeReplayFailure(failure.error);
    switch (verdict.kind) {
      case "conflict":
        await hostCommands.offlineTransition(
          operation.id,
          "conflict",
          verdict.message,
          { status: verdict.status, code: verdict.code },
          nowIso(),
        );
        this.conflicts += 1;
        this.setStatus("error", STATUS.conflict);
        return "conflict";
      case "retry":
        await hostCommands.offlineTransition(operation.id, "failed", verdict.detail, null, nowIso());
        this.armRetry(operation.id, retryDelay(operation.attemptCount));
        return "retry";
      case "connection lost":
        await hostCommands.offlineTransition(operation.id, "failed", REPLAY_INTERRUPTED, null, nowIso());
        this.setStatus("offline", STATUS.connectionDropped);
        return "connection lost";
    }
  }

  /** Stores an eligible sale in the host queue; answers `{offlinePending: true}`. */
  async queueSale(organizationId: string, request: CompleteSaleInput, described?: readonly LineDescription[]): Promise<OfflinePending> {
    const refusal = offlineRefusal(request);
    if (refusal !== null) throw new Error(refusal);
    const scope: OfflineScope = {
      organizationId,
      branchId: request.branchId,
      registerId: request.registerId ?? "",
    };
    await this.ready();
    await hostCommands.offlineEnqueue({
      id: request.operationId,
      scope,
      kind: "complete_sale",
      payload: asJson(request),
      createdAt: nowIso(),
      dependsOn: [],
    });
    // Only for showing the sale to a person later; the sale is kept without it.
    if (described && described.length > 0) {
      await this.cachePut(scope, describedLinesKey(request.operationId), asJson(described)).catch(ignore);
    }
    this.setStatus("offline", STATUS.saleQueued);
    return { offlinePending: true };
  }

  private async completeSale(
    organizationId: string,
    request: CompleteSaleInput,
    described?: readonly LineDescription[],
  ): Promise<Sale | OfflinePending> {
    let sale: Sale;
    try {
      sale = await this.online.completeSale(organizationId, request);
    } catch (error) {
      // A request that breaks the contract never reached the service: its
      // refusal goes back to the screen as is and nothing is queued.
      if (isApiClientError(error) || isRefusedInput(error)) throw error;
      return this.queueSale(organizationId, request, described);
    }
    this.setStatus("updated");
    return sale;
  }

  private async completeHeldSale(...args: Parameters<ApiClient["completeHeldSale"]>): Promise<Sale> {
    let sale: Sale;
    try {
      sale = await this.online.completeHeldSale(...args);
    } catch (error) {
      // As for a new sale, a refused request is a definite answer the screen
      // must see, not a lost connection it would retry unchanged forever.
      if (isApiClientError(error) || isRefusedInput(error)) throw error;
      throw new Error(HELD_SALE_NEEDS_CONNECTION);
    }
    this.setStatus("updated");
    return sale;
  }

  /** Keeps the signed-in session under the key of the token just stored. */
  private async keepSession(reply: { user: unknown; memberships: unknown }): Promise<void> {
    const key = await sessionKey(this.tokenStore);
    if (key === null) return;
    await this.cachePut(SESSION_SCOPE, key, asJson({ user: reply.user, memberships: reply.memberships })).catch(ignore);
  }

  /** Ends the session and empties its cached copy, so an offline start cannot reuse it. */
  private async endSession(end: () => Promise<void>): Promise<void> {
    const key = await sessionKey(this.tokenStore);
    try {
      await end();
    } finally {
      if (key !== null) await this.cachePut(SESSION_SCOPE, key, null).catch(ignore);
    }
  }

  private decorate(): OfflineClient {
    const online = this.online;
    const read =
      <A extends unknown[], R>(operation: string, scopeOf: (args: A) => OfflineScope, call: (...args: A) => Promise<R>) =>
      (...args: A): Promise<R> =>
        this.cached(operation, scopeOf(args), args, () => call(...args));
    const catalog = (args: unknown[]) => catalogScope(organizationOf(args));
    return {
      ...online,
      me: read("me", () => SESSION_SCOPE, online.me),
      getBusinessProfile: read("getBusinessProfile", catalog, online.getBusinessProfile),
      listWarehouses: read("listWarehouses", catalog, online.listWarehouses),
      listRegisters: read("listRegisters", catalog, online.listRegisters),
      listPriceLists: read("listPriceLists", catalog, online.listPriceLists),
      lookupPos: read("lookupPos", branchOrCatalogScope, online.lookupPos),
      listSales: read("listSales", branchOrCatalogScope, online.listSales),
      previewPricing: read("previewPricing", branchOrCatalogScope, online.previewPricing),
      getCurrentCash: read("getCurrentCash", cashScope, online.getCurrentCash),
      login: async (...args) => {
        const reply = await online.login(...args);
        await this.keepSession(reply);
        return reply;
      },
      googleLogin: async (...args) => {
        const reply = await online.googleLogin(...args);
        await this.keepSession(reply);
        return reply;
      },
      logout: () => this.endSession(() => online.logout()),
      logoutAll: () => this.endSession(() => online.logoutAll()),
      completeSale: (organizationId, request, described) => this.completeSale(organizationId, request, described),
      completeHeldSale: (...args) => this.completeHeldSale(...args),
    };
  }
}
