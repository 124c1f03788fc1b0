// Held sales on the sale screen: putting the cart on hold, the held and
// recent lists, resuming and cancelling a held sale, and the history search.
import { useCallback, useEffect, useRef, useState } from "react";
import type { OfflineClient } from "../../core/offline/engine";
import { OperationIdKeeper } from "../../core/actions/operationIds";
import type { Sale, SaleSummary } from "../../core/records/sales";
import { errorText } from "../../core/actions/errorText";
import type { ActionGuard } from "../../core/actions/useActionGuard";
import { appendPage } from "../../core/requests/cursorPaging";
import { useLatestOnly } from "../../core/requests/latestOnly";
import type { CartLine, ResumedSale, SaleForCheckout } from "../sale/saleContracts";
import {
  EMPTY_FILTERS,
  HELD_LIMIT,
  HELD_TEXT,
  historyQuery,
  linesFromSale,
  RECENT_LIMIT,
  resumedSale,
  type HistoryFilters,
} from "./heldSales";

export type HeldSalesClient = Pick<
  OfflineClient,
  "listSales" | "getSale" | "holdSale" | "updateHeldSale" | "cancelHeldSale" | "getCustomer"
>;

export interface UseHeldSalesOptions {
  client: HeldSalesClient;
  organizationId: string;
  branchId: string;
  permissions: readonly string[];
  sale: Pick<SaleForCheckout, "buildSaleInput" | "heldSaleId" | "lines" | "resetSale">;
  guard: ActionGuard;
  /** A completion waits for its outcome: holding and resuming are refused. */
  unconfirmed: boolean;
  /** Looks the lines up again in the sale's warehouse and price list; rejects when any has no row. */
  reverifyLines: (lines: CartLine[], warehouseId: string, priceListId: string) => Promise<CartLine[]>;
  /** Puts the resumed sale on screen. */
  applyResumed: (resumed: ResumedSale) => void;
  /** Opens the ticket of a sale picked from the history. */
  onShowSale: (sale: Sale) => void;
  onStatus: (message: string) => void;
  /** The sale screen's alert line, for a failed hold. */
  onError: (message: string) => void;
  /** Asks the cashier; the page's confirm dialog by default. */
  confirm?: (question: string) => boolean;
  newId?: () => string;
}

export interface HistoryState {
  /** Null until the first search: the list shows the recent sales. */
  rows: SaleSummary[] | null;
  nextCursor: string | null;
  loading: boolean;
  /** The filters the rows were searched with; "Cargar más" continues these, not filters edited since. */
  searched: HistoryFilters | null;
}

export function useHeldSales(options: UseHeldSalesOptions) {
  const latest = useRef(options);
  latest.current = options;
  const canView = options.permissions.includes("sales.view");

  const holdIds = useRef<OperationIdKeeper | null>(null);
  if (holdIds.current === null) holdIds.current = new OperationIdKeeper(options.newId);

  const [held, setHeld] = useState<SaleSummary[]>([]);
  const [recent, setRecent] = useState<SaleSummary[]>([]);
  const [listOpen, setListOpen] = useState(false);
  const [listError, setListError] = useState<string | null>(null);
  const [filters, setFilters] = useState<HistoryFilters>(EMPTY_FILTERS);
  const [history, setHistory] = useState<HistoryState>({ rows: null, nextCursor: null, loading: false, searched: null });
  // Only the reply to the latest reload or search is shown: a slow older one must not overwrite it.
  const reloads = useLatestOnly();
  const searches = useLatestOnly();

  /** Reloads the held and recent sales; rejects when either list fails. */
  const reload = useCallback(async (): Promise<void> => {
    const { client, organizationId, branchId, permissions } = latest.current;
    if (!permissions.includes("sales.view")) return;
    const ticket = reloads.begin();
    const [heldPage, recentPage] = await Promise.all([
      client.listSales(organizationId, { branchId, status: "held", limit: HELD_LIMIT }),
      client.listSales(organizationId, { branchId, limit: RECENT_LIMIT }),
    ]);
    if (!reloads.isLatest(ticket)) return;
    setHeld(heldPage.data);
    setRecent(recentPage.data);
  }, [reloads]);

  useEffect(() => {
    void reload().catch(() => undefined);
  }, [reload, options.organizationId, options.branchId, canView]);

  const quietReload = () => void reload().catch(() => undefined);

  /** "Poner en espera" / "Actualizar espera". */
  const hold = () => {
    const current = latest.current;
    if (current.unconfirmed || current.sale.lines.length === 0) return;
    void current.guard.run(async () => {
      const { client, organizationId, sale } = current;
      const input = sale.buildSaleInput();
      const keeper = holdIds.current as OperationIdKeeper;
      try {
        if (sale.heldSaleId !== null) await client.updateHeldSale(organizationId, sale.heldSaleId, input);
        // A retry reuses the id only for the same cart; a changed cart is a new hold.
        else await client.holdSale(organizationId, { operationId: keeper.idFor(JSON.stringify(input)), ...input });
      } catch (error) {
        keeper.settleFailure(error);
        current.onError(errorText(error, HELD_TEXT.holdFailed));
        return;
      }
      keeper.renew();
      sale.resetSale();
      quietReload();
    });
  };

  /** Resumes a held sale from the list. */
  const resume = (summary: SaleSummary) => {
    const current = latest.current;
    if (current.guard.busy || current.unconfirmed) return;
    if (current.sale.lines.length > 0 && !(current.confirm ?? defaultConfirm)(HELD_TEXT.replaceCart)) return;
    void current.guard.run(async () => {
      const { client, organizationId } = current;
      setListError(null);
      try {
        const heldSale = await client.getSale(organizationId, summary.id);
        const lines = await current.reverifyLines(linesFromSale(heldSale), heldSale.warehouseId, heldSale.priceListId);
        const customer = heldSale.customerId ? await client.getCustomer(organizationId, heldSale.customerId) : null;
        current.applyResumed(resumedSale(heldSale, lines, customer));
        setListOpen(false);
        current.onStatus(HELD_TEXT.resumed);
      } catch (error) {
        setListError(errorText(error, HELD_TEXT.resumeFailed));
      }
    });
  };

  /** "Cancelar" on a held sale, at once. */
  const cancel = (summary: SaleSummary) => {
    const current = latest.current;
    void current.guard.run(async () => {
      setListError(null);
      try {
        await current.client.cancelHeldSale(current.organizationId, summary.id);
        if (latest.current.sale.heldSaleId === summary.id) latest.current.sale.resetSale();
        quietReload();
      } catch (error) {
        setListError(errorText(error, HELD_TEXT.cancelFailed));
      }
    });
  };

  const searchHistory = async (searched: HistoryFilters, cursor?: string) => {
    const { client, organizationId, branchId } = latest.current;
    const ticket = searches.begin();
    setHistory((state) => ({ ...state, loading: true }));
    setListError(null);
    try {
      const page = await client.listSales(organizationId, historyQuery(branchId, searched, cursor));
      if (!searches.isLatest(ticket)) return;
      setHistory((state) => ({
        rows: cursor ? appendPage(state.rows ?? [], page.data) : page.data,
        nextCursor: page.nextCursor,
        loading: false,
        searched,
      }));
    } catch (error) {
      if (!searches.isLatest(ticket)) return;
      setHistory((state) => ({ ...state, loading: false }));
      setListError(errorText(error, "No pudimos cargar el historial."));
    }
  };

  /** A history row: its ticket opens and the list closes; a failed fetch leaves the list as it is. */
  const openSale = async (summary: SaleSummary) => {
    try {
      const fetched = await latest.current.client.getSale(latest.current.organizationId, summary.id);
      latest.current.onShowSale(fetched);
      setListOpen(false);
    } catch {
      // The list stays open; the cashier can pick the sale again.
    }
  };

  return {
    canView,
    held,
    recent,
    reload,
    hold,
    /** Draws a new hold id; the sale screen calls it when it resets the sale. */
    resetIds: () => holdIds.current?.renew(),
    openList: () => {
      setListError(null);
      setListOpen(true);
    },
    dialog: {
      open: listOpen,
      onClose: () => setListOpen(false),
      held,
      historyRows: history.rows ?? recent,
      nextCursor: history.rows === null ? null : history.nextCursor,
      loading: history.loading,
      filters,
      onFiltersChange: setFilters,
      onSearch: () => void searchHistory(filters),
      onLoadMore: () => {
        // A page further on belongs to the rows on view; while a search runs they are about to go.
        if (history.loading || history.nextCursor === null || history.searched === null) return;
        void searchHistory(history.searched, history.nextCursor);
      },
      onResume: resume,
      onCancel: cancel,
      onOpenSale: (summary: SaleSummary) => void openSale(summary),
      busy: options.guard.busy,
      error: listError,
    },
  };
}

const defaultConfirm = (question: string): boolean => window.confirm(question);

export type HeldSales = ReturnType<typeof useHeldSales>;
