// An in-memory stand-in for the host's offline store commands, installed with
// `setHostTransport` in tests. It keeps the store's rules that the engine
// relies on: scope and key checks, the duplicate check of enqueue, readiness
// and order of the listing, attempt counts, and the audit of every change.
import { canonicalJson } from "../canonicalJson";
import type { HostTransport, JsonValue, OfflineScope, OperationRow, OperationState, QueueOperation } from "../host";

export interface AuditRow {
  operationId: string;
  fromState: OperationState | null;
  toState: OperationState;
  detail: string | null;
}

const LOCAL_ID = /^[A-Za-z0-9-]{1,64}$/;
const bytes = (text: string): number => new TextEncoder().encode(text).length;

function checkScope(scope: OfflineScope): void {
  if (![scope.organizationId, scope.branchId, scope.registerId].every((id) => LOCAL_ID.test(id))) {
    throw new Error("El alcance local de sincronización no es válido.");
  }
}

const scopeKey = (scope: OfflineScope, cacheKey: string): string =>
  JSON.stringify([scope.organizationId, scope.branchId, scope.registerId, cacheKey]);

const copy = <T>(value: T): T => structuredClone(value);

export function fakeOfflineHost() {
  const operations = new Map<string, OperationRow>();
  const cache = new Map<string, string>();
  const audit: AuditRow[] = [];
  const calls: string[] = [];
  /** Command name → the error text it answers instead of running. */
  const failures = new Map<string, string>();
  const inFlight = new Set<Promise<unknown>>();
  /** How each settled conflict ended, by operation id, in settling order. */
  const settlements = new Map<string, { outcome: "recharged" | "discarded"; note: string; settledAt: string }>();

  const commands: Record<string, (args: Record<string, unknown>) => unknown> = {
    offline_initialize: () => 1,

    offline_enqueue: (args) => {
      const input = args.input as QueueOperation;
      checkScope(input.scope);
      if (!LOCAL_ID.test(input.id) || input.kind !== "complete_sale") throw new Error("La operación offline no está permitida.");
      const existing = operations.get(input.id);
      if (existing) {
        if (existing.kind === input.kind && canonicalJson(existing.payload) === canonicalJson(input.payload)) return null;
        throw new Error("operationId ya existe localmente con contenido distinto.");
      }
      operations.set(input.id, {
        id: input.id,
        ...input.scope,
        kind: input.kind,
        payload: copy(input.payload),
        state: "pending",
        attemptCount: 0,
        createdAt: input.createdAt,
        updatedAt: input.createdAt,
        lastError: null,
        conflictJson: null,
        dependsOn: [...input.dependsOn],
      });
      audit.push({ operationId: input.id, fromState: null, toState: "pending", detail: "queued offline" });
      return null;
    },

    offline_cache_put: (args) => {
      const input = args.input as { scope: OfflineScope; cacheKey: string; payload: JsonValue };
      checkScope(input.scope);
      if (input.cacheKey.length === 0 || bytes(input.cacheKey) > 512) throw new Error("La clave de caché no es válida.");
      cache.set(scopeKey(input.scope, input.cacheKey), canonicalJson(input.payload));
      return null;
    },

    offline_cache_get: (args) => {
      const scope = args.scope as OfflineScope;
      checkScope(scope);
      const text = cache.get(scopeKey(scope, args.cacheKey as string));
      return text === undefined ? null : (JSON.parse(text) as JsonValue);
    },

    offline_list_ready_all: () => {
      const synced = (id: string) => operations.get(id)?.state === "synced";
      return [...operations.values()]
        .filter((op) => (op.state === "pending" || op.state === "failed") && op.dependsOn.every(synced))
        .sort((a, b) => {
          const order = (op: OperationRow) => [op.organizationId, op.branchId, op.registerId, op.createdAt, op.id];
          const [x, y] = [order(a), order(b)];
          for (let i = 0; i < x.length; i += 1) {
            if (x[i]! < y[i]!) return -1;
            if (x[i]! > y[i]!) return 1;
          }
          return 0;
        })
        .map(copy);
    },

    offline_transition: (args) => {
      const op = operations.get(args.id as string);
      if (!op) throw new Error("La operación offline no existe.");
      const state = args.state as OperationState;
      const detail = (args.detail as string | null) ?? null;
      audit.push({ operationId: op.id, fromState: op.state, toState: state, detail });
      op.state = state;
      op.updatedAt = args.updatedAt as string;
      op.lastError = state === "failed" || state === "conflict" ? detail : null;
      op.conflictJson = state === "conflict" ? copy((args.conflict as JsonValue) ?? null) : null;
      if (state === "syncing") op.attemptCount += 1;
      return null;
    },

    offline_queue_summary: () => {
      const all = [...operations.values()];
      const open = all.filter((op) => op.state === "pending" || op.state === "syncing" || op.state === "failed").length;
      return [open, all.filter((op) => op.state === "conflict").length];
    },

    offline_list_review: (args) => {
      const view = args.view;
      if (view === "settled") {
        return [...settlements.entries()]
          .reverse()
          .map(([id, settlement]) => ({ ...copy(operations.get(id) as OperationRow), settlement: { ...settlement } }));
      }
      if (view !== "open") throw new Error("La vista de ventas guardadas no es válida.");
      return [...operations.values()]
        .filter((op) => op.state !== "synced")
        .sort((a, b) => (a.createdAt === b.createdAt ? (a.id < b.id ? -1 : 1) : a.createdAt < b.createdAt ? -1 : 1))
        .map((op) => ({ ...copy(op), settlement: null }));
    },

    offline_settle_conflict: (args) => {
      const outcome = args.outcome as "recharged" | "discarded";
      const note = args.note as string;
      if (!LOCAL_ID.test(args.id as string) || !["recharged", "discarded"].includes(outcome) || note.trim() === "") {
        throw new Error("La resolución de la venta guardada no es válida.");
      }
      const op = operations.get(args.id as string);
      if (!op) throw new Error("La operación offline no existe.");
      if (op.state !== "conflict") throw new Error("La venta guardada no está en conflicto.");
      const detail = outcome === "recharged" ? `recharged as ${note}` : `discarded: ${note}`;
      audit.push({ operationId: op.id, fromState: "conflict", toState: "synced", detail });
      // The refusal stays on the record, as the host keeps it.
      op.state = "synced";
      op.updatedAt = args.updatedAt as string;
      settlements.set(op.id, { outcome, note, settledAt: op.updatedAt });
      return null;
    },

    offline_requeue_syncing: () => {
      let moved = 0;
      for (const op of operations.values()) {
        if (op.state !== "syncing") continue;
        audit.push({ operationId: op.id, fromState: "syncing", toState: "pending", detail: "requeued after interruption" });
        op.state = "pending";
        moved += 1;
      }
      return moved;
    },
  };

  const transport: HostTransport = (cmd, args) => {
    calls.push(cmd);
    const run = async () => {
      const failure = failures.get(cmd);
      if (failure !== undefined) throw new Error(failure);
      const command = commands[cmd];
      if (!command) throw new Error(`Unknown command ${cmd}`);
      return command(copy(args));
    };
    const call = run();
    inFlight.add(call);
    void call.catch(() => undefined).finally(() => inFlight.delete(call));
    return call;
  };

  return {
    transport,
    operations,
    cache,
    audit,
    calls,
    failures,
    /** Puts an operation straight into the store, in any state. */
    seed(row: Partial<OperationRow> & Pick<OperationRow, "id" | "payload">): OperationRow {
      const op: OperationRow = {
        organizationId: "org-1",
        branchId: "branch-1",
        registerId: "register-1",
        kind: "complete_sale",
        state: "pending",
        attemptCount: 0,
        createdAt: "2026-01-31T10:00:00.000Z",
        updatedAt: "2026-01-31T10:00:00.000Z",
        lastError: null,
        conflictJson: null,
        dependsOn: [],
        ...row,
      };
      operations.set(op.id, op);
      return op;
    },
    /** The cached value at a scope and key, undefined when nothing was written there. */
    cached(scope: OfflineScope, cacheKey: string): JsonValue | undefined {
      const text = cache.get(scopeKey(scope, cacheKey));
      return text === undefined ? undefined : (JSON.parse(text) as JsonValue);
    },
    /** Resolves once every command sent so far has answered. */
    async idle(): Promise<void> {
      while (inFlight.size > 0) await Promise.allSettled([...inFlight]);
    },
  };
}

export type FakeOfflineHost = ReturnType<typeof fakeOfflineHost>;
