// The directory's forms and the requests they become: the customer form, the
// credit payment ("Abonar"), the statement's date range and the points
// programme. Blank optional fields go out as null or are left out, as the
// service expects.
import type { z } from "zod";
import type {
  CreditPaymentInput,
  CustomerDetail,
  CustomerInput,
  LoyaltySettings,
  LoyaltySettingsInput,
  StatementQuery,
} from "../../core/records/customers";
import type { RecordStatus } from "../../core/records/common";
import type { CreditPaymentMethod } from "./customerFormat";

export interface CustomerForm {
  name: string;
  phone: string;
  email: string;
  birthday: string;
  status: RecordStatus;
  creditEnabled: boolean;
  creditLimit: string;
  creditTermDays: string;
  notes: string;
}

export const NEW_CUSTOMER_FORM: CustomerForm = {
  name: "",
  phone: "",
  email: "",
  birthday: "",
  status: "active",
  creditEnabled: false,
  creditLimit: "0",
  creditTermDays: "",
  notes: "",
};

export function formOfCustomer(customer: CustomerDetail): CustomerForm {
  return {
    name: customer.name,
    phone: customer.phone ?? "",
    email: customer.email ?? "",
    birthday: customer.birthday ?? "",
    status: customer.status,
    creditEnabled: customer.creditEnabled,
    creditLimit: customer.creditLimit,
    creditTermDays: customer.creditTermDays === null ? "" : String(customer.creditTermDays),
    notes: customer.notes ?? "",
  };
}

const orNull = (text: string): string | null => (text.trim() === "" ? null : text.trim());

/** The term as a whole number of days, or null when blank; unreadable text is sent as typed so the check refuses it. */
function termDays(text: string): number | null {
  const value = text.trim();
  if (value === "") return null;
  const days = Number(value);
  return Number.isFinite(days) ? Math.trunc(days) : Number.NaN;
}

/** The whole form, credit fields included: the service decides what the user may change. */
export function customerInputOf(form: CustomerForm): z.input<typeof CustomerInput> {
  return {
    name: form.name,
    phone: orNull(form.phone),
    email: orNull(form.email),
    birthday: orNull(form.birthday),
    notes: form.notes.trim() === "" ? null : form.notes,
    status: form.status,
    creditEnabled: form.creditEnabled,
    creditLimit: form.creditLimit.trim() === "" ? "0" : form.creditLimit.trim(),
    creditTermDays: termDays(form.creditTermDays),
  };
}

export interface PaymentForm {
  amount: string;
  method: CreditPaymentMethod;
  registerId: string;
  reference: string;
  note: string;
}

export function emptyPaymentForm(registerId: string): PaymentForm {
  return { amount: "", method: "cash", registerId, reference: "", note: "" };
}

export const REGISTER_REQUIRED = "Elige la caja abierta que recibe el efectivo.";

/** A cash payment lands in a register's open shift, so it needs one. */
export function paymentProblem(form: PaymentForm): string | null {
  return form.method === "cash" && form.registerId === "" ? REGISTER_REQUIRED : null;
}

/** The payment without its operation id: the register only for cash, reference and note only when written. */
export function creditPaymentOf(form: PaymentForm, branchId: string): Omit<z.input<typeof CreditPaymentInput>, "operationId"> {
  const reference = form.reference.trim();
  const note = form.note.trim();
  return {
    branchId,
    registerId: form.method === "cash" ? form.registerId || null : null,
    method: form.method,
    amount: form.amount.trim(),
    ...(reference ? { reference } : {}),
    ...(note ? { note } : {}),
  };
}

export const STATEMENT_PAGE = 50;

export interface StatementRange {
  from: string;
  to: string;
}

/** A calendar day ("2026-03-09") at a local time of day, as an ISO timestamp. */
export function localDayAt(day: string, hours: number, minutes: number, seconds: number, ms: number): string | undefined {
  const match = /^(\d{4})-(\d{2})-(\d{2})$/.exec(day);
  if (!match) return undefined;
  return new Date(Number(match[1]), Number(match[2]) - 1, Number(match[3]), hours, minutes, seconds, ms).toISOString();
}

/** "Desde" from the day's first instant, "Hasta" to its last. */
export function statementQueryOf(range: StatementRange, cursor?: string): z.input<typeof StatementQuery> {
  const from = localDayAt(range.from, 0, 0, 0, 0);
  const to = localDayAt(range.to, 23, 59, 59, 999);
  return {
    limit: STATEMENT_PAGE,
    ...(from ? { from } : {}),
    ...(to ? { to } : {}),
    ...(cursor ? { cursor } : {}),
  };
}

export interface LoyaltyForm {
  enabled: boolean;
  spendAmount: string;
  pointsEarned: string;
  redemptionValue: string;
  minimumRedemption: string;
}

export function loyaltyFormOf(settings: LoyaltySettings): LoyaltyForm {
  return {
    enabled: settings.enabled,
    spendAmount: settings.spendAmount,
    pointsEarned: String(settings.pointsEarned),
    redemptionValue: settings.redemptionValue,
    minimumRedemption: settings.minimumRedemption === null ? "" : String(settings.minimumRedemption),
  };
}

const wholeNumber = (text: string): number => (/^\s*\d+\s*$/.test(text) ? Number(text) : Number.NaN);

/** An empty "Canje mínimo" means no minimum. */
export function loyaltyInputOf(form: LoyaltyForm): z.input<typeof LoyaltySettingsInput> {
  return {
    enabled: form.enabled,
    spendAmount: form.spendAmount.trim(),
    pointsEarned: wholeNumber(form.pointsEarned),
    redemptionValue: form.redemptionValue.trim(),
    minimumRedemption: form.minimumRedemption.trim() === "" ? null : wholeNumber(form.minimumRedemption),
  };
}
