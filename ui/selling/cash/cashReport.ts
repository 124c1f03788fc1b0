// The rows of the current shift's summary, the cash cut and the history, as
// label/value text ready to show or print.
import type { CashSession, CashSessionSummary } from "../../core/records/cash";
import type { Tone } from "../../kit";
import {
  cashDateTime,
  cashMoney,
  differenceMark,
  differenceTone,
  NO_VALUE,
  outgoingMoney,
  statusLabel,
  type DifferenceMark,
} from "./cashFormat";

export const EXPECTED_WITHHELD = "Oculto hasta el cierre";

export interface CashRow {
  label: string;
  value: string;
  /** Shown as a badge in this tone. */
  tone?: Tone;
  mark?: DifferenceMark;
}

function paymentRows(summary: CashSessionSummary, currency: string): CashRow[] {
  const money = (amount: string) => cashMoney(amount, currency);
  return [
    { label: "Efectivo", value: money(summary.payments.cash) },
    { label: "Tarjeta", value: money(summary.payments.card) },
    { label: "Transferencia", value: money(summary.payments.bankTransfer) },
    { label: "Otros", value: money(summary.payments.other) },
    { label: "Crédito cliente", value: money(summary.payments.customerCredit) },
    { label: "Abonos clientes", value: money(summary.customerPayments) },
    { label: "Pagos proveedores", value: outgoingMoney(summary.supplierPayments, currency) },
  ];
}

/** "Resumen · Turno actual" of an open session. */
export function shiftSummaryRows(summary: CashSessionSummary, currency: string): CashRow[] {
  return [
    { label: "Tickets", value: String(summary.ticketCount) },
    { label: "Total ventas", value: cashMoney(summary.salesTotal, currency) },
    ...paymentRows(summary, currency),
    { label: "Entradas manuales", value: cashMoney(summary.manualIn, currency) },
    { label: "Salidas manuales", value: cashMoney(summary.manualOut, currency) },
    {
      label: "Efectivo esperado",
      value: summary.expectedCash === null ? EXPECTED_WITHHELD : cashMoney(summary.expectedCash, currency),
    },
  ];
}

/** Expected cash of a session: the closing figure, else the summary's (null while withheld). */
export function expectedCashOf(session: Pick<CashSession, "expectedCash" | "summary">): string | null {
  return session.expectedCash ?? session.summary.expectedCash;
}

/** The figures of the cash cut, in print order. */
export function cashCutRows(session: CashSession, currency: string): CashRow[] {
  const difference = session.difference;
  const mark = differenceMark(difference);
  return [
    { label: "Apertura", value: cashDateTime(session.openedAt) },
    { label: "Cierre", value: cashDateTime(session.closedAt) },
    { label: "Abrió", value: session.openedByName || NO_VALUE },
    { label: "Cerró", value: session.closedByName || NO_VALUE },
    { label: "Fondo inicial", value: cashMoney(session.openingAmount, currency) },
    { label: "Tickets", value: String(session.summary.ticketCount) },
    ...paymentRows(session.summary, currency),
    { label: "Entradas", value: cashMoney(session.summary.manualIn, currency) },
    { label: "Salidas", value: cashMoney(session.summary.manualOut, currency) },
    { label: "Esperado", value: cashMoney(expectedCashOf(session), currency) },
    { label: "Contado", value: cashMoney(session.countedCash, currency) },
    {
      label: "Diferencia",
      value: cashMoney(difference, currency),
      ...(mark ? { mark, tone: differenceTone(difference) } : {}),
    },
  ];
}

/** The closing result: "Esperado", "Contado" and the "Diferencia" badge. */
export function closeResultRows(session: CashSession, currency: string): CashRow[] {
  return [
    { label: "Esperado", value: cashMoney(expectedCashOf(session), currency) },
    { label: "Contado", value: cashMoney(session.countedCash, currency) },
    { label: "Diferencia", value: cashMoney(session.difference, currency), tone: differenceTone(session.difference) },
  ];
}

export interface HistoryLine {
  opened: string;
  openedBy: string;
  state: string;
  openingAmount: string;
  outcome: string;
}

/** One row of "Historial". */
export function historyLine(session: CashSession, currency: string): HistoryLine {
  const open = session.status === "open";
  return {
    opened: cashDateTime(session.openedAt),
    openedBy: session.openedByName,
    state: open ? statusLabel(session) : `${statusLabel(session)} ${cashDateTime(session.closedAt)}`,
    openingAmount: cashMoney(session.openingAmount, currency),
    outcome: open ? `${session.summary.ticketCount} tickets` : `Diferencia ${cashMoney(session.difference, currency)}`,
  };
}
