// Charging a refused kept sale again: the shell (which lists kept sales)
// hands the sale screen (a feature it may not import) a request through this
// small store, then opens the `pos` module. The sale screen takes the request
// when it can show it, builds a new cart from it, and once that new sale is
// completed calls `settle` with its folio, so the kept sale is settled.
import type { KeptLine, LineDescription } from "./keptSales";

export interface RechargeRequest {
  /** The kept sale's local reference. */
  keptId: string;
  organizationId: string;
  branchId: string;
  warehouseId: string;
  registerId: string | null;
  priceListId: string;
  lines: readonly KeptLine[];
  /** How each line was shown when the sale was kept; the lookup needs its code or name. */
  described: readonly LineDescription[];
  /** The cash already received for the kept sale, offered as the amount tendered. */
  tendered: string | null;
  /** Records the new sale's folio with the kept sale. */
  settle(folio: string): Promise<void>;
}

export interface RechargeStore {
  /** The request waiting to be taken, if any. */
  current(): RechargeRequest | null;
  /** Puts a request in place of any earlier one not yet taken. */
  request(next: RechargeRequest): void;
  /** Answers the waiting request for this workspace and removes it; null when there is none. */
  take(organizationId: string, branchId: string): RechargeRequest | null;
  subscribe(listener: () => void): () => void;
}

export function createRechargeStore(): RechargeStore {
  let waiting: RechargeRequest | null = null;
  const listeners = new Set<() => void>();
  const changed = () => {
    for (const listener of [...listeners]) listener();
  };
  return {
    current: () => waiting,
    request(next) {
      waiting = next;
      changed();
    },
    take(organizationId, branchId) {
      if (!waiting || waiting.organizationId !== organizationId || waiting.branchId !== branchId) return null;
      const taken = waiting;
      waiting = null;
      changed();
      return taken;
    },
    subscribe(listener) {
      listeners.add(listener);
      return () => {
        listeners.delete(listener);
      };
    },
  };
}

/** The one hand-off of the application, shared by the shell and the sale screen. */
export const rechargeRequests: RechargeStore = createRechargeStore();
