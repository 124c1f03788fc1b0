// The queries screen's reads: one page of a kind's records, as rows.
import type { ShellApiClient } from "../../core/modules/contract";
import { cashRow, movementRow, purchaseRow, saleRow, type QueryKind, type QueryRow } from "./queryKinds";

export type QueriesApi = Pick<ShellApiClient, "listSales" | "listPurchases" | "listInventoryMovements" | "listCashSessions">;

export interface RowPage {
  rows: QueryRow[];
  next: string | null;
}

function uncheckedPage(reply: unknown): { data: unknown[]; next: string | null } {
  if (typeof reply !== "object" || reply === null) return { data: [], next: null };
  const { data, nextCursor } = reply as { data?: unknown; nextCursor?: unknown };
  return { data: Array.isArray(data) ? data : [], next: typeof nextCursor === "string" ? nextCursor : null };
}

export async function loadRows(
  api: QueriesApi,
  organizationId: string,
  kind: QueryKind,
  request: Record<string, string | number>,
  cursor: string | null,
): Promise<RowPage> {
  const filter = cursor ? { ...request, cursor } : request;
  switch (kind) {
    case "sales": {
      const page = await api.listSales(organizationId, filter);
      return { rows: page.data.map(saleRow), next: page.nextCursor };
    }
    case "cash": {
      const page = await api.listCashSessions(organizationId, filter);
      return { rows: page.data.map(cashRow), next: page.nextCursor };
    }
    case "purchases": {
      const page = uncheckedPage(await api.listPurchases(organizationId, filter));
      return { rows: page.data.map(purchaseRow), next: page.next };
    }
    case "inventory": {
      const page = uncheckedPage(await api.listInventoryMovements(organizationId, filter));
      return { rows: page.data.map(movementRow), next: page.next };
    }
  }
}
