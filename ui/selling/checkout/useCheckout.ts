// Checkout state on the sale screen: the dialog and its payment rows, the
// completion kept until its outcome is known, and the ticket or local receipt
// shown afterwards.
import { useCallback, useEffect, useRef, useState } from "react";
import { newUuid } from "../../core/ids";
import type { HardwareDevice } from "../../core/records/devices";
import type { Sale } from "../../core/records/sales";
import { browserPagePrint, type HardwareBridge, type PagePrint } from "../../core/hardware/hardware";
import type { ActionGuard } from "../../core/actions/useActionGuard";
import type { SaleForCheckout } from "../sale/saleContracts";
import { AFTER_SALE_TEXT, openDrawerAfterSale, printTicket, refreshAll } from "./afterSale";
import {
  COMPLETION_TEXT,
  runCompletion,
  settleFailure,
  type CompletionClient,
  type OfflineReceiptData,
  type PendingCompletion,
} from "./completion";
import { addRow, canConfirm, checkoutMethods, initialRows, removeRow, updateRow, type PaymentRow, type RowChange } from "./payments";

export interface UseCheckoutOptions {
  client: CompletionClient;
  organizationId: string;
  sale: SaleForCheckout;
  guard: ActionGuard;
  permissions: readonly string[];
  /** The devices of the branch and selected register. */
  devices: readonly HardwareDevice[];
  hardwareBridge: HardwareBridge | null;
  /** The sale screen's status line. */
  onStatus: (message: string) => void;
  /** Lists refreshed after every sale (held and recent sales, cash session, search and favorites). */
  refreshers: readonly (() => Promise<unknown>)[];
  /** The organization's currency. */
  currency: string;
  /** Ticket heading and the cashier named when the sale has no completing user. */
  organizationName: string;
  userName: string;
  pagePrint?: PagePrint;
  newId?: () => string;
  /** Cash already received for this sale, offered as the amount tendered when checkout opens. */
  tendered?: () => string | null;
  /** A completed sale, before the cart is emptied. */
  onCompleted?: (sale: Sale) => void;
}

export interface ShownTicket {
  sale: Sale;
  error: string | null;
}

export interface ShownReceipt {
  receipt: OfflineReceiptData;
  error: string | null;
}

export function useCheckout(options: UseCheckoutOptions) {
  const { sale, guard } = options;
  const newId = options.newId ?? newUuid;
  const latest = useRef(options);
  latest.current = options;

  const [open, setOpen] = useState(false);
  const [rows, setRows] = useState<PaymentRow[]>([]);
  const [keyAtOpening, setKeyAtOpening] = useState<string | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [working, setWorking] = useState(false);
  const [pending, setPendingState] = useState<PendingCompletion | null>(null);
  const [ticket, setTicket] = useState<ShownTicket | null>(null);
  const [receipt, setReceipt] = useState<ShownReceipt | null>(null);

  const pendingRef = useRef<PendingCompletion | null>(null);
  const operationId = useRef<string>("");
  if (operationId.current === "") operationId.current = newId();
  const rowsRef = useRef(rows);
  rowsRef.current = rows;

  const setPending = (next: PendingCompletion | null) => {
    pendingRef.current = next;
    setPendingState(next);
  };

  const unconfirmed = pending !== null;
  const quoteReady = sale.quote !== null && keyAtOpening !== null && sale.saleKey === keyAtOpening;
  const total = pending ? (pending.request.offlineExpectedTotal ?? null) : quoteReady ? (sale.quote?.total ?? null) : null;

  /** A new sale starts: the next completion is a new operation. */
  const resetIds = useCallback(() => {
    if (pendingRef.current === null) operationId.current = (latest.current.newId ?? newUuid)();
  }, []);

  const openCheckout = useCallback(() => {
    const current = latest.current.sale;
    if (!current.chargeAllowed || current.quote === null || pendingRef.current !== null) return;
    setRows(initialRows(current.quote.total, latest.current.newId, latest.current.tendered?.() ?? null));
    setKeyAtOpening(current.saleKey);
    setError(null);
    setOpen(true);
  }, []);

  // The total was verified again while the dialog is open: the payments
  // start over for the new amount.
  useEffect(() => {
    if (!open || pending !== null || working || sale.quote === null || sale.saleKey === keyAtOpening) return;
    setRows(initialRows(sale.quote.total, latest.current.newId));
    setKeyAtOpening(sale.saleKey);
    setError(COMPLETION_TEXT.totalRefreshed);
  }, [open, pending, working, sale.quote, sale.saleKey, keyAtOpening]);

  const afterSale = async (methods: readonly string[], offline: boolean) => {
    const { devices, hardwareBridge, refreshers, onStatus } = latest.current;
    const drawerMessage = await openDrawerAfterSale(devices, hardwareBridge, methods);
    if (drawerMessage !== null) {
      if (offline) setReceipt((shown) => (shown ? { ...shown, error: drawerMessage } : shown));
      else setTicket((shown) => (shown ? { ...shown, error: drawerMessage } : shown));
    }
    if (!(await refreshAll(refreshers))) onStatus(offline ? AFTER_SALE_TEXT.listsOffline : AFTER_SALE_TEXT.listsCompleted);
  };

  const finish = (done: PendingCompletion) => {
    setOpen(false);
    setError(null);
    setPending(null);
    operationId.current = (latest.current.newId ?? newUuid)();
    latest.current.sale.resetSale();
    return done.request.payments.map((payment) => payment.method);
  };

  const confirmAllowed =
    open &&
    !guard.busy &&
    (unconfirmed || (sale.chargeAllowed && quoteReady)) &&
    canConfirm({ working, unconfirmed, quoteReady, rows, total });

  const confirm = () => {
    if (!confirmAllowed) return;
    const current = latest.current;
    void current.guard.run(async () => {
      setWorking(true);
      setError(null);
      try {
        const result = await runCompletion({
          client: current.client,
          organizationId: current.organizationId,
          pending: pendingRef.current,
          operationId: operationId.current,
          sale: current.sale,
          currentSaleKey: () => latest.current.sale.saleKey,
          confirmedFingerprint: current.sale.quote?.quoteFingerprint ?? null,
          rows: rowsRef.current,
          recordPending: setPending,
        });
        switch (result.kind) {
          case "completed": {
            setReceipt(null);
            setTicket({ sale: result.sale, error: null });
            current.onStatus(`Venta completada · ${result.sale.folio ?? result.sale.id}`);
            latest.current.onCompleted?.(result.sale);
            await afterSale(finish(result.pending), false);
            break;
          }
          case "offline": {
            setTicket(null);
            setReceipt({ receipt: result.receipt, error: null });
            current.onStatus(COMPLETION_TEXT.offlineSaved);
            await afterSale(finish(result.pending), true);
            break;
          }
          case "stopped": {
            if (result.total !== undefined) setRows(initialRows(result.total, latest.current.newId));
            setError(result.message);
            break;
          }
          case "failed": {
            const settled = settleFailure(result.error, pendingRef.current !== null);
            if (settled.rejected) {
              setPending(null);
              operationId.current = (latest.current.newId ?? newUuid)();
            }
            if (settled.conflict) {
              // The rows start over once the refreshed total arrives.
              setKeyAtOpening(null);
              latest.current.sale.retryPricing();
              void latest.current.sale.refreshAfterConflict().catch(() => undefined);
            }
            setError(settled.message);
            break;
          }
        }
      } finally {
        setWorking(false);
      }
    });
  };

  const cancel = useCallback(() => {
    if (working || pendingRef.current !== null) return;
    setOpen(false);
    setError(null);
  }, [working]);

  const printSaleTicket = (html: string) => {
    const current = latest.current;
    void current.guard.run(async () => {
      const message = await printTicket(html, current.devices, current.hardwareBridge, current.pagePrint ?? browserPagePrint);
      setTicket((shown) => (shown ? { ...shown, error: message } : shown));
    });
  };

  const printReceipt = () => {
    const current = latest.current;
    void current.guard.run(async () => {
      const message = await printLocalReceipt(current.pagePrint ?? browserPagePrint);
      setReceipt((shown) => (shown ? { ...shown, error: message } : shown));
    });
  };

  const editable = !working && !unconfirmed && !guard.busy;

  return {
    /** "Cobrar · <total>" / F4: opens the dialog when charging is allowed. */
    openCheckout,
    /** A completion waits for its outcome: navigation, closing and editing are refused. */
    unconfirmed,
    /** Draws a new completion id; the sale screen calls it when it resets the sale. */
    resetIds,
    /** Shows the ticket of a sale fetched from the history. */
    showTicket: (shown: Sale) => {
      setReceipt(null);
      setTicket({ sale: shown, error: null });
    },
    /** The open ticket's error line (the fiscal actions report there too). */
    setTicketError: (message: string | null) => setTicket((shown) => (shown ? { ...shown, error: message } : shown)),
    dialog: {
      open,
      total,
      currency: options.currency,
      pricingError: !quoteReady && !unconfirmed ? sale.pricingError : null,
      onRetryPricing: () => latest.current.sale.retryPricing(),
      rows,
      methods: checkoutMethods(options.permissions, sale.customer),
      editable,
      onAddRow: () => setRows((current) => (total === null ? current : addRow(current, total, latest.current.newId))),
      onRemoveRow: (id: string) => setRows((current) => removeRow(current, id)),
      onChangeRow: (id: string, change: RowChange) => setRows((current) => updateRow(current, id, change)),
      error,
      working,
      unconfirmed,
      confirmEnabled: confirmAllowed,
      onConfirm: confirm,
      onCancel: cancel,
    },
    ticket: ticket
      ? {
          sale: ticket.sale,
          organizationName: options.organizationName,
          userName: options.userName,
          error: ticket.error,
          busy: guard.busy,
          onPrint: printSaleTicket,
          onClose: () => setTicket(null),
        }
      : null,
    receipt: receipt
      ? {
          receipt: receipt.receipt,
          currency: options.currency,
          error: receipt.error,
          busy: guard.busy,
          onPrint: printReceipt,
          onClose: () => setReceipt(null),
        }
      : null,
  };
}

/** The page print may answer later (the desktop host prints asynchronously); its failure is awaited too. */
async function printLocalReceipt(pagePrint: PagePrint): Promise<string | null> {
  try {
    await pagePrint();
    return null;
  } catch {
    return AFTER_SALE_TEXT.printFailed;
  }
}

export type Checkout = ReturnType<typeof useCheckout>;
