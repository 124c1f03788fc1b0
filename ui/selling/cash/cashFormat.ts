// How the cash screen writes amounts, times, movements and differences.
import { formatMoneyText } from "../../kit/moneyFormat";
import type { CashMovement, CashReasonCode, CashSession } from "../../core/records/cash";
import type { Tone } from "../../kit";

export const HIDDEN_AMOUNT = "Oculto";
export const NO_VALUE = "—";
const MINUS = "\u2212";

/** Money in the organization's currency with 2 to 4 fraction digits; null (withheld) reads "Oculto". */
export function cashMoney(amount: string | null, currency: string): string {
  if (amount === null) return HIDDEN_AMOUNT;
  const text = formatMoneyText(amount, currency, { maximumFractionDigits: 4 });
  return text.replace(/^-/, MINUS);
}

/** An amount that only ever takes cash out ("Pagos proveedores"): shown negative unless zero. */
export function outgoingMoney(amount: string, currency: string): string {
  return decimalSign(amount) === 0 ? cashMoney(amount, currency) : `${MINUS}${cashMoney(amount, currency)}`;
}

const DATE_TIME = new Intl.DateTimeFormat("es-MX", { dateStyle: "medium", timeStyle: "short" });

/** es-MX medium date and short time; a missing or unreadable time stamp reads "—". */
export function cashDateTime(value: string | null | undefined): string {
  if (!value) return NO_VALUE;
  const date = new Date(value);
  return Number.isNaN(date.getTime()) ? NO_VALUE : DATE_TIME.format(date);
}

/** Sign of decimal text; text that is not a decimal counts as zero. */
export function decimalSign(text: string): -1 | 0 | 1 {
  const match = /^([+-]?)(\d*)(?:\.(\d*))?$/.exec(text.trim());
  if (!match || !/[1-9]/.test(`${match[2] ?? ""}${match[3] ?? ""}`)) return 0;
  return match[1] === "-" ? -1 : 1;
}

export type DifferenceMark = "zero" | "over" | "short";

/** Counted against expected: "zero" when they match, "over" above, "short" below; null when not counted yet. */
export function differenceMark(difference: string | null): DifferenceMark | null {
  if (difference === null) return null;
  const sign = decimalSign(difference);
  return sign === 0 ? "zero" : sign > 0 ? "over" : "short";
}

/** Zero or absent differences are good news; over is a warning; short is a loss. */
export function differenceTone(difference: string | null): Tone {
  const mark = differenceMark(difference);
  return mark === "over" ? "warning" : mark === "short" ? "danger" : "success";
}

export type MovementType = "manual_in" | "manual_out";
export type MovementReason = "cash_added" | "expense" | "withdrawal" | "change_fund" | "other";

export const REASON_LABELS: Record<CashReasonCode, string> = {
  sale: "Venta",
  customer_payment: "Abono de cliente",
  supplier_payment: "Pago a proveedor",
  cash_added: "Efectivo agregado",
  change_fund: "Fondo de cambio",
  expense: "Gasto",
  withdrawal: "Retiro",
  other: "Otro",
};

/** The reasons offered for each direction, the preselected one first. */
export const MOVEMENT_REASONS: Record<MovementType, readonly MovementReason[]> = {
  manual_in: ["cash_added", "change_fund", "other"],
  manual_out: ["expense", "withdrawal", "other"],
};

export function reasonOptions(type: MovementType): { value: MovementReason; label: string }[] {
  return MOVEMENT_REASONS[type].map((value) => ({ value, label: REASON_LABELS[value] }));
}

/** Title of a movement in the cash cut. */
export function movementTitle(movement: Pick<CashMovement, "type" | "reasonCode" | "referenceFolio">): string {
  switch (movement.type) {
    case "sale_cash":
      return movement.referenceFolio ? `Venta ${movement.referenceFolio}` : "Venta";
    case "customer_payment":
      return "Abono de cliente";
    case "supplier_payment":
      return "Pago a proveedor";
    default:
      return REASON_LABELS[movement.reasonCode];
  }
}

/** "+$100.00" for cash coming in, "−$50.00" for cash going out. */
export function signedMovementAmount(movement: Pick<CashMovement, "direction" | "amount">, currency: string): string {
  return `${movement.direction === "in" ? "+" : MINUS}${cashMoney(movement.amount, currency)}`;
}

export function statusLabel(session: Pick<CashSession, "status">): string {
  return session.status === "open" ? "Abierta" : "Cerrada";
}

/** First eight characters of the session id, as the printed cut names it. */
export function shortSessionId(id: string): string {
  return id.slice(0, 8);
}
