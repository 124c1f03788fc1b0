// The search's `lookupPos` request, shared by the search itself and the
// sale screen's start, which asks for the first lists before the search is drawn.
import type { ApiClient } from "../../core/api";
import type { PosLookupItem } from "../../core/records/counter";
import { LOOKUP_LIMIT } from "./searchRunner";

export type PosLookupApi = Pick<ApiClient, "lookupPos">;

export interface PosLookupScope {
  organizationId: string;
  branchId: string;
  warehouseId: string | null;
  priceListId: string | null;
}

/** The rows for `query` (`favorites` false) or the favorites (`favorites` true, empty query) in the scope. */
export async function lookupRows(api: PosLookupApi, scope: PosLookupScope, query: string, favorites: boolean): Promise<PosLookupItem[]> {
  const reply = await api.lookupPos(scope.organizationId, {
    branchId: scope.branchId,
    query,
    priceListId: scope.priceListId ?? undefined,
    warehouseId: scope.warehouseId ?? undefined,
    favorites,
    limit: LOOKUP_LIMIT,
  });
  return reply.data;
}

/** The results for the empty text and the favorites, asked before the search needs them. */
export interface StartedLists {
  warehouseId: string;
  priceListId: string;
  results: Promise<PosLookupItem[]>;
  favorites: Promise<PosLookupItem[]>;
}

export function startLists(api: PosLookupApi, scope: PosLookupScope & { warehouseId: string; priceListId: string }): StartedLists {
  const started: StartedLists = {
    warehouseId: scope.warehouseId,
    priceListId: scope.priceListId,
    results: lookupRows(api, scope, "", false),
    favorites: lookupRows(api, scope, "", true),
  };
  // The search reports its own failures when it takes them; one never taken is not an error.
  started.results.catch(() => undefined);
  started.favorites.catch(() => undefined);
  return started;
}
