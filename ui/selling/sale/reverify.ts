// Re-verifying cart lines in another warehouse (or after the service found the
// sale out of date): each line is looked up again and takes its fresh row.
import type { PosLookupItem, PosLookupReply } from "../../core/records/counter";
import type { PosLookupQuery } from "../../core/api/counter";
import { itemTitle, STOCK_UNKNOWN } from "./quantity";
import type { CartLine } from "./saleContracts";

export const REVERIFY_FAILED = "No pudimos verificar las existencias.";
/** The lookup contract allows at most 50 rows per request. */
export const REVERIFY_LIMIT = 50;

export type LookupPos = (organizationId: string, query: PosLookupQuery) => Promise<PosLookupReply>;

export interface ReverifyScope {
  organizationId: string;
  branchId: string;
  warehouseId: string;
  priceListId: string;
}

/** The fresh row with the line's presentation kept: its price, unit and code, else the base unit's. */
function keepPresentation(fresh: PosLookupItem, presentationId: string | null): PosLookupItem {
  const presentation = presentationId ? fresh.presentations.find((entry) => entry.id === presentationId) : undefined;
  return {
    ...fresh,
    selectedPresentationId: presentation?.id ?? null,
    price: presentation?.price ?? fresh.basePrice,
    unitName: presentation?.name ?? fresh.baseUnitName,
    code: presentation?.code ?? fresh.code,
  };
}

async function reverifyLine(lookup: LookupPos, scope: ReverifyScope, line: CartLine): Promise<CartLine> {
  const { item } = line;
  const reply = await lookup(scope.organizationId, {
    branchId: scope.branchId,
    query: item.code ?? item.productName,
    priceListId: scope.priceListId,
    warehouseId: scope.warehouseId,
    limit: REVERIFY_LIMIT,
  });
  const fresh = reply.data.find((row) => row.variantId === item.variantId);
  if (!fresh) throw new Error(`${itemTitle(item)}: ${STOCK_UNKNOWN}`);
  return { ...line, item: keepPresentation(fresh, item.selectedPresentationId) };
}

/** Every line with its fresh row; fails as a whole when any line has no row. */
export function reverifyLines(lookup: LookupPos, scope: ReverifyScope, lines: readonly CartLine[]): Promise<CartLine[]> {
  return Promise.all(lines.map((line) => reverifyLine(lookup, scope, line)));
}

/**
 * After the service found the sale out of date: each line takes its fresh row
 * where one is found; a line without one (or whose lookup failed) keeps its
 * item with the stock unknown.
 */
export async function reverifyEachLine(lookup: LookupPos, scope: ReverifyScope, lines: readonly CartLine[]): Promise<CartLine[]> {
  const settled = await Promise.allSettled(lines.map((line) => reverifyLine(lookup, scope, line)));
  return settled.map((outcome, index) => {
    const line = lines[index] as CartLine;
    return outcome.status === "fulfilled" ? outcome.value : { ...line, item: { ...line.item, availableQuantity: null } };
  });
}
