// Inventory: stock rows, movements, transfers, policies, counts and lots.
// The stock records arrive with their area; until then rows pass through as received.
import type { Page } from "../records/common";
import { asGiven, call, definedMembers, org, path, query, reply, type HttpMethod, type ReplyReader, type Transport } from "./transport";
import type { Filter, JsonBody } from "./types";
import { z } from "zod";

const UncheckedPage = z.object({ data: z.array(z.unknown()), nextCursor: z.string().nullable() });

export function inventoryOperations(t: Transport) {
  const run = <T>(method: HttpMethod, p: string, read: ReplyReader<T>, body?: unknown) =>
    call(t, body === undefined ? { method, path: p } : { method, path: p, body: asGiven(body) }, read);
  const base = (organizationId: string) => path`${org(organizationId)}`;

  return {
    listInventory: (organizationId: string, filter: Filter = {}): Promise<Page<unknown>> =>
      run("GET", `${base(organizationId)}/inventory${definedMembers(filter)}`, reply.body(UncheckedPage)),
    /** The caller reads the `quantity` of each element of `data`. */
    listInventoryTotals: (organizationId: string, branchId: string): Promise<unknown> =>
      run("GET", path`${org(organizationId)}/branches/${branchId}/inventory`, reply.bodyUnchecked()),
    listInventoryMovements: (organizationId: string, filter: Filter = {}): Promise<Page<unknown>> =>
      run("GET", `${base(organizationId)}/inventory/movements${definedMembers(filter)}`, reply.body(UncheckedPage)),
    openInventory: (organizationId: string, input: JsonBody): Promise<unknown> =>
      run("POST", `${base(organizationId)}/inventory/opening`, reply.bodyUnchecked(), input),
    adjustInventory: (organizationId: string, input: JsonBody): Promise<unknown> =>
      run("POST", `${base(organizationId)}/inventory/adjustments`, reply.bodyUnchecked(), input),
    transferInventory: (organizationId: string, input: JsonBody): Promise<unknown> =>
      run("POST", `${base(organizationId)}/inventory/transfers`, reply.bodyUnchecked(), input),
    saveStockPolicy: (organizationId: string, warehouseId: string, variantId: string, policy: JsonBody): Promise<unknown> =>
      run("PUT", path`${org(organizationId)}/inventory/policies/${warehouseId}/${variantId}`, reply.bodyUnchecked(), policy),
    listStockAlerts: (organizationId: string, filter: Filter = {}): Promise<unknown> =>
      run("GET", `${base(organizationId)}/inventory/alerts${definedMembers(filter)}`, reply.bodyUnchecked()),
    setLotTracking: (organizationId: string, variantId: string, trackLots: boolean): Promise<unknown> =>
      run("PATCH", path`${org(organizationId)}/variants/${variantId}/lot-tracking`, reply.bodyUnchecked(), { trackLots }),
    listStockCounts: (organizationId: string, limit = 30): Promise<unknown> =>
      run("GET", `${base(organizationId)}/inventory/counts${query([["limit", limit]])}`, reply.bodyUnchecked()),
    createStockCount: (organizationId: string, input: JsonBody): Promise<unknown> =>
      run("POST", `${base(organizationId)}/inventory/counts`, reply.bodyUnchecked(), input),
    getStockCount: (organizationId: string, countId: string, revealExpected = false): Promise<unknown> =>
      run(
        "GET",
        path`${org(organizationId)}/inventory/counts/${countId}` + query([["revealExpected", revealExpected]]),
        reply.bodyUnchecked(),
      ),
    startStockCount: (organizationId: string, countId: string): Promise<unknown> =>
      run("POST", path`${org(organizationId)}/inventory/counts/${countId}/start`, reply.bodyUnchecked()),
    updateStockCountLines: (organizationId: string, countId: string, input: JsonBody): Promise<unknown> =>
      run("PUT", path`${org(organizationId)}/inventory/counts/${countId}/lines`, reply.bodyUnchecked(), input),
    completeStockCount: (organizationId: string, countId: string, input: JsonBody): Promise<unknown> =>
      run("POST", path`${org(organizationId)}/inventory/counts/${countId}/complete`, reply.bodyUnchecked(), input),
    cancelStockCount: (organizationId: string, countId: string): Promise<unknown> =>
      run("POST", path`${org(organizationId)}/inventory/counts/${countId}/cancel`, reply.bodyUnchecked()),
    listInventoryLots: (organizationId: string, filter: Filter = {}): Promise<unknown> =>
      run("GET", `${base(organizationId)}/inventory/lots${definedMembers(filter)}`, reply.bodyUnchecked()),
  };
}
