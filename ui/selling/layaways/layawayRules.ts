// The layaway screens' rules: due dates as calendar days, the new layaway's
// lines and estimates (fixed point, never floating point), the checks before
// sending and the request bodies. Prices, balances and statuses are the
// service's; the estimates only guide the person at the counter.
import { formatDecimal, formatTenThousandths, multiplyTenThousandths, parseTenThousandths } from "../../core/decimal";
import { paymentMethodChoices, paymentMethodLabel } from "../../core/format/paymentMethods";
import { shortDateTime } from "../../core/format/shortDateTime";
import type { PosLookupItem } from "../../core/records/counter";
import type { CustomerSummary } from "../../core/records/customers";

export const LOOKUP_DEBOUNCE_MS = 200;
export const LOOKUP_LIMIT = 8;

export const PAYMENT_METHODS = paymentMethodChoices(["cash", "card", "bank_transfer", "customer_credit", "other"], {
  ...paymentMethodLabel,
  customer_credit: "Crédito a favor",
});

export type LayawayPaymentMethod = (typeof PAYMENT_METHODS)[number]["value"];

/** A stored payment method in Spanish; a method this screen does not know reads as stored. */
export const methodLabel = (method: string): string => PAYMENT_METHODS.find((option) => option.value === method)?.label ?? method;

const STATUS_LABELS: Record<string, string> = { active: "Activo", paid: "Pagado", completed: "Finalizado", cancelled: "Cancelado" };

/** A layaway's status in Spanish; statuses the service adds later read as stored. */
export const statusLabel = (status: string): string => STATUS_LABELS[status] ?? status;

// ---- due dates --------------------------------------------------------------

/** A chosen calendar day ("2026-03-09") as that day's local 00:00:00, in ISO form; null when not a day. */
export function dueDateOfDay(day: string): string | null {
  const match = /^(\d{4})-(\d{2})-(\d{2})$/.exec(day.trim());
  if (!match) return null;
  const date = new Date(Number(match[1]), Number(match[2]) - 1, Number(match[3]));
  return Number.isNaN(date.getTime()) ? null : date.toISOString();
}

/** A timestamp shown back as its local date; "-" when missing or unreadable. */
export function localDate(value: string | null | undefined): string {
  if (!value) return "-";
  const date = new Date(value);
  return Number.isNaN(date.getTime()) ? "-" : date.toLocaleDateString("es-MX");
}

export function localDateTime(value: string | null | undefined): string {
  return shortDateTime(value, "-");
}

// ---- amounts ----------------------------------------------------------------

/** Ten-thousandths shown with two decimals, rounded half up; below zero shows as zero. */
export function twoDecimals(value: bigint): string {
  const cents = ((value < 0n ? 0n : value) + 50n) / 100n;
  return `${cents / 100n}.${(cents % 100n).toString().padStart(2, "0")}`;
}

/** "$" before a unit price: at least two decimals, and up to the four a price may carry. */
export function unitPriceText(amount: string | null | undefined): string {
  return amount === null || amount === undefined ? "$-" : `$${formatDecimal(amount, 2)}`;
}

/** "$" before a total, payment or balance, to the cent (half up) like every amount on screen. */
export function centsReceived(amount: string | null | undefined): string {
  return amount === null || amount === undefined ? "$-" : `$${formatDecimal(amount, 2, 2)}`;
}

// ---- the new layaway's lines --------------------------------------------------

export interface NewLine {
  variantId: string;
  productName: string;
  variantName: string;
  /** Decimal text, above zero. */
  quantity: string;
  /** Decimal text, from the lookup's price. */
  unitPrice: string;
  availableQuantity: string | null;
}

/** A click on a result adds one unit, or one more of a variant already listed. */
export function addLookupItem(
  lines: readonly NewLine[],
  item: Pick<PosLookupItem, "variantId" | "productName" | "variantName" | "price" | "availableQuantity">,
): NewLine[] {
  const existing = lines.find((line) => line.variantId === item.variantId);
  if (existing) {
    const quantity = formatTenThousandths(parseTenThousandths(existing.quantity) + 10_000n);
    return lines.map((line) => (line === existing ? { ...line, quantity } : line));
  }
  return [
    ...lines,
    {
      variantId: item.variantId,
      productName: item.productName,
      variantName: item.variantName,
      quantity: "1",
      unitPrice: item.price,
      availableQuantity: item.availableQuantity,
    },
  ];
}

/** A typed quantity: zero, a negative or an unreadable value removes the line. */
export function setLineQuantity(lines: readonly NewLine[], variantId: string, text: string): NewLine[] {
  const value = parseTenThousandths(text);
  if (value <= 0n) return lines.filter((line) => line.variantId !== variantId);
  return lines.map((line) => (line.variantId === variantId ? { ...line, quantity: text.trim() } : line));
}

export function lineSubtotal(line: Pick<NewLine, "quantity" | "unitPrice">): bigint {
  return multiplyTenThousandths(parseTenThousandths(line.quantity), parseTenThousandths(line.unitPrice));
}

export interface Estimates {
  total: string;
  deposit: string;
  pending: string;
}

/** Total = Σ quantity × price; pending = total − deposit, never below zero; each with two decimals. */
export function estimates(lines: readonly Pick<NewLine, "quantity" | "unitPrice">[], initialAmount: string): Estimates {
  const total = lines.reduce((sum, line) => sum + lineSubtotal(line), 0n);
  const deposit = parseTenThousandths(initialAmount);
  return { total: twoDecimals(total), deposit: twoDecimals(deposit), pending: twoDecimals(total - deposit) };
}

// ---- creating ---------------------------------------------------------------

export interface NewLayawayForm {
  customer: Pick<CustomerSummary, "id" | "name" | "customerCode"> | null;
  lines: NewLine[];
  dueDay: string;
  note: string;
  initialAmount: string;
  initialMethod: LayawayPaymentMethod;
  initialReference: string;
}

export const EMPTY_NEW_LAYAWAY: NewLayawayForm = {
  customer: null,
  lines: [],
  dueDay: "",
  note: "",
  initialAmount: "0",
  initialMethod: "cash",
  initialReference: "",
};

/** The first thing missing, in the order the person is told about it. */
export function createProblem(form: NewLayawayForm): string | null {
  if (!form.customer) return "Debes seleccionar un cliente.";
  if (form.lines.length === 0) return "Debes agregar al menos un producto.";
  if (!dueDateOfDay(form.dueDay)) return "La fecha límite es obligatoria.";
  return null;
}

export interface Preselection {
  branchId: string;
  warehouseId: string | null;
  registerId: string | null;
  priceListId: string | null;
}

/** The create request without its operation id; a deposit only when above zero. */
export function createRequestOf(form: NewLayawayForm, where: Preselection) {
  const deposit = parseTenThousandths(form.initialAmount) > 0n;
  const reference = form.initialReference.trim();
  return {
    branchId: where.branchId,
    warehouseId: where.warehouseId,
    registerId: where.registerId,
    customerId: form.customer?.id ?? null,
    priceListId: where.priceListId,
    dueDate: dueDateOfDay(form.dueDay),
    note: form.note.trim() === "" ? null : form.note.trim(),
    lines: form.lines.map((line) => ({ variantId: line.variantId, quantity: line.quantity })),
    initialPayment: deposit ? { amount: form.initialAmount.trim(), method: form.initialMethod, ...(reference ? { reference } : {}) } : null,
  };
}

// ---- instalments --------------------------------------------------------------

export interface PaymentForm {
  amount: string;
  method: LayawayPaymentMethod;
  registerId: string;
  reference: string;
}

export function emptyPaymentForm(registerId: string): PaymentForm {
  return { amount: "", method: "cash", registerId, reference: "" };
}

/** From 0.01 up to the pending balance; cash needs the register that receives it. */
export function paymentProblem(form: PaymentForm, pendingBalance: string): string | null {
  const text = form.amount.trim();
  if (text === "" || !/^\d*(?:\.\d{0,4})?$/.test(text)) return "Escribe el monto del abono.";
  const amount = parseTenThousandths(text);
  if (amount < 100n) return "El abono debe ser de al menos $0.01.";
  if (amount > parseTenThousandths(pendingBalance)) return "El abono no puede superar el saldo pendiente.";
  if (form.method === "cash" && form.registerId === "") return "Elige la caja que recibe el efectivo.";
  return null;
}

/** "Nuevo saldo:" the balance less the typed amount, never below zero. */
export function balanceAfter(pendingBalance: string, amount: string): string {
  return twoDecimals(parseTenThousandths(pendingBalance) - parseTenThousandths(amount));
}

/** The payment without its operation id: cash lands in the chosen register's open shift. */
export function paymentRequestOf(form: PaymentForm) {
  const reference = form.reference.trim();
  return {
    amount: form.amount.trim(),
    method: form.method,
    registerId: form.method === "cash" && form.registerId !== "" ? form.registerId : null,
    ...(reference ? { reference } : {}),
  };
}

export function statusTone(status: string): "accent" | "success" | "neutral" {
  if (status === "active") return "accent";
  if (status === "paid") return "success";
  return "neutral";
}
