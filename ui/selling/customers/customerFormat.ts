// Display rules of the directory: status words, contact lines, the credit
// block, points movements and the statement's charge and payment columns.
// Balances, credit and points come computed from the service; these rules only
// choose what to show.
import { paymentMethodChoices, paymentMethodLabel, PLAIN_PAYMENT_METHODS } from "../../core/format/paymentMethods";
import { shortDateTime } from "../../core/format/shortDateTime";
import type { CreditMovement, CustomerSummary, PointsMovement } from "../../core/records/customers";
import { formatMoneyText, toMinorUnits } from "../../kit/moneyFormat";

export const STATUS_LABELS = { active: "Activo", inactive: "Inactivo", archived: "Archivado" } as const;

export const STATUS_FILTERS = [
  { value: "", label: "Todos" },
  { value: "active", label: "Activos" },
  { value: "inactive", label: "Inactivos" },
  { value: "archived", label: "Archivados" },
] as const;

export const PAYMENT_METHODS = paymentMethodChoices(PLAIN_PAYMENT_METHODS, paymentMethodLabel);

export type CreditPaymentMethod = (typeof PAYMENT_METHODS)[number]["value"];

/** Timestamps in the es-MX local date and time; "—" when missing or unreadable. */
export function customerDateTime(value: string | null | undefined): string {
  return shortDateTime(value, "—");
}

/** The phone, else the e-mail, else "Sin contacto". */
export function contactLine(customer: Pick<CustomerSummary, "customerCode" | "phone" | "email">): string {
  return `${customer.customerCode} · ${customer.phone || customer.email || "Sin contacto"}`;
}

export function phoneEmailLine(customer: Pick<CustomerSummary, "phone" | "email">): string {
  return `${customer.phone || "Sin teléfono"} · ${customer.email || "Sin email"}`;
}

export function balanceLine(customer: Pick<CustomerSummary, "currentBalance" | "currentPoints">, currency: string): string {
  return `${formatMoneyText(customer.currentBalance, currency)} pendiente · ${customer.currentPoints} pts`;
}

/** "Disponible <available> de <limit>", or "Crédito deshabilitado". */
export function creditLine(customer: Pick<CustomerSummary, "creditEnabled" | "availableCredit" | "creditLimit">, currency: string): string {
  if (!customer.creditEnabled) return "Crédito deshabilitado";
  return `Disponible ${formatMoneyText(customer.availableCredit, currency)} de ${formatMoneyText(customer.creditLimit, currency)}`;
}

/** A balance above zero can take a payment; unreadable text counts as nothing owed. */
export function owesBalance(customer: Pick<CustomerSummary, "currentBalance">): boolean {
  return (toMinorUnits(customer.currentBalance, 4) ?? 0n) > 0n;
}

export function pointsMovementLine(movement: Pick<PointsMovement, "type" | "folio" | "points">): { title: string; points: string } {
  const earn = movement.type === "earn";
  return {
    title: `${earn ? "Acumulación" : "Canje"} · Folio ${movement.folio ?? "—"}`,
    points: `${earn ? "+" : "−"}${movement.points} pts`,
  };
}

const MOVEMENT_LABELS: Record<CreditMovement["type"], string> = {
  charge: "Cargo",
  payment: "Abono",
  adjustment_in: "Ajuste a cargo",
  adjustment_out: "Ajuste a favor",
};

/** The statement's row: a charge or a payment column, the other "—". */
export function statementRow(movement: CreditMovement, currency: string) {
  const raises = movement.type === "charge" || movement.type === "adjustment_in";
  const amount = formatMoneyText(movement.amount, currency);
  return {
    date: customerDateTime(movement.createdAt),
    type: MOVEMENT_LABELS[movement.type],
    reference: movement.folio || movement.reference || "—",
    charge: raises ? amount : "—",
    payment: raises ? "—" : amount,
    balance: formatMoneyText(movement.resultingBalance, currency),
    user: movement.performedByName,
  };
}
