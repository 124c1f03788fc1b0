// Payment rows of the checkout dialog: which methods the cashier may use, the
// rows a checkout starts with, the applied/remaining/change figures, when the
// sale may be confirmed, and the payments the service receives.
import type { z } from "zod";
import { amountInputDisplay, formatTenThousandths, parseTenThousandths } from "../../core/decimal";
import { paymentMethodLabel } from "../../core/format/paymentMethods";
import { newUuid } from "../../core/ids";
import type { PaymentInput } from "../../core/records/counter";
import type { PaymentMethod } from "../../core/records/sales";
import type { SaleCustomer } from "../sale/saleContracts";

export type CheckoutMethod = PaymentInput["method"];

/** One payment as sent: blank references are left out rather than sent empty. */
export type PaymentBody = z.input<typeof PaymentInput>;

export interface PaymentRow {
  /** Local only: keys the row on screen. */
  id: string;
  method: CheckoutMethod;
  /** Amount applied to the sale, as typed. */
  amount: string;
  /** Cash received; cash rows only. */
  tenderedAmount: string;
  reference: string;
}

/** Labels of every method a sale may show, on the dialog and on the ticket. */
export const PAYMENT_METHOD_LABELS: Record<PaymentMethod, string> = {
  ...paymentMethodLabel,
  customer_credit: "Crédito cliente",
  appointment_deposit: "Anticipo de cita",
};

/** The service takes at most this many payments per sale. */
export const MAX_PAYMENTS = 10;
/** The service takes references of at most this many characters. */
export const MAX_REFERENCE = 200;

/** Methods offered in checkout; store credit only for a permitted user and a customer with credit enabled. */
export function checkoutMethods(permissions: readonly string[], customer: Pick<SaleCustomer, "creditEnabled"> | null): CheckoutMethod[] {
  const methods: CheckoutMethod[] = ["cash", "card", "bank_transfer", "other"];
  if (permissions.includes("customer_credit.sell") && customer?.creditEnabled === true) methods.push("customer_credit");
  return methods;
}

/** Checkout opens with one cash row that pays exactly the total. */
/** One cash row for the whole total; `tendered`, when given, is the cash already received. */
export function initialRows(total: string, newId: () => string = newUuid, tendered: string | null = null): PaymentRow[] {
  const amount = amountInputDisplay(total);
  const received = tendered === null ? amount : amountInputDisplay(tendered);
  return [{ id: newId(), method: "cash", amount, tenderedAmount: received, reference: "" }];
}

/** "Agregar método de pago": a card row for whatever is still unpaid. */
export function addRow(rows: readonly PaymentRow[], total: string, newId: () => string = newUuid): PaymentRow[] {
  const { remaining } = paymentFigures(rows, total);
  const amount = remaining > 0n ? amountInputDisplay(formatTenThousandths(remaining)) : "";
  return [...rows, { id: newId(), method: "card", amount, tenderedAmount: "", reference: "" }];
}

export function removeRow(rows: readonly PaymentRow[], id: string): PaymentRow[] {
  return rows.length > 1 ? rows.filter((row) => row.id !== id) : [...rows];
}

export type RowChange = Partial<Pick<PaymentRow, "method" | "amount" | "tenderedAmount" | "reference">>;

/** Applies an edit to one row; a new method starts without a tendered amount. */
export function updateRow(rows: readonly PaymentRow[], id: string, change: RowChange): PaymentRow[] {
  return rows.map((row) => {
    if (row.id !== id) return row;
    const next = { ...row, ...change };
    if (change.method !== undefined && change.method !== row.method) next.tenderedAmount = "";
    return next;
  });
}

export interface PaymentFigures {
  /** Ten-thousandths; remaining and change may be negative. */
  applied: bigint;
  remaining: bigint;
  change: bigint;
}

export function paymentFigures(rows: readonly PaymentRow[], total: string): PaymentFigures {
  let applied = 0n;
  let change = 0n;
  for (const row of rows) {
    const amount = parseTenThousandths(row.amount);
    applied += amount;
    if (row.method === "cash") change += parseTenThousandths(row.tenderedAmount) - amount;
  }
  return { applied, remaining: parseTenThousandths(total) - applied, change };
}

// Positive decimal text the service takes: at most 14 integer and 4 fraction digits.
const AMOUNT = /^\d{1,14}(?:\.\d{1,4})?$/;

const isPositiveAmount = (text: string): boolean => AMOUNT.test(text) && parseTenThousandths(text) > 0n;

/**
 * Whether the rows pay the total exactly: every amount positive, every cash
 * row receiving at least its amount, nothing left to pay. The row count and
 * digit limits of the service are checked here too, so a confirmed sale is
 * never refused for its shape.
 */
export function rowsPayTotal(rows: readonly PaymentRow[], total: string): boolean {
  if (rows.length === 0 || rows.length > MAX_PAYMENTS) return false;
  const figures = paymentFigures(rows, total);
  if (figures.remaining !== 0n || figures.change < 0n) return false;
  return rows.every((row) => {
    if (!isPositiveAmount(row.amount) || row.reference.length > MAX_REFERENCE) return false;
    if (row.method !== "cash") return true;
    return AMOUNT.test(row.tenderedAmount) && parseTenThousandths(row.tenderedAmount) >= parseTenThousandths(row.amount);
  });
}

export interface ConfirmState {
  working: boolean;
  unconfirmed: boolean;
  quoteReady: boolean;
  rows: readonly PaymentRow[];
  total: string | null;
}

/** "Completar venta" is enabled when idle and either retrying an unconfirmed sale or the rows pay a ready total. */
export function canConfirm({ working, unconfirmed, quoteReady, rows, total }: ConfirmState): boolean {
  if (working) return false;
  if (unconfirmed) return true;
  return quoteReady && total !== null && rowsPayTotal(rows, total);
}

/** The payments as the service receives them. */
export function buildPaymentInputs(rows: readonly PaymentRow[]): PaymentBody[] {
  return rows.map((row) => {
    const payment: PaymentBody = { method: row.method, amount: row.amount.trim() };
    if (row.method === "cash") {
      const tendered = row.tenderedAmount.trim();
      payment.tenderedAmount = tendered === "" ? payment.amount : tendered;
    }
    // Cash rows have no reference field and store credit keeps it disabled:
    // a reference typed under another method is not sent with them.
    const reference = row.reference.trim();
    if (reference !== "" && row.method !== "cash" && row.method !== "customer_credit") payment.reference = reference;
    return payment;
  });
}
