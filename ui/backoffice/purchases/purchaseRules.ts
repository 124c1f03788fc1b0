// Pure rules of the purchases screen: labels, the pending quantity of a line,
// the lots text of a receipt, payable ages and the request bodies.
import { compactQuantity, formatTenThousandths, parseTenThousandths } from "../../core/decimal";
import { paymentMethodLabel } from "../../core/format/paymentMethods";
import type { Tone } from "../../kit";
import type {
  PaymentInput,
  PaymentMethod,
  PurchaseDetail,
  PurchaseInput,
  PurchaseLine,
  PurchaseStatus,
  PurchaseSummary,
  ReceiptInput,
  SupplierDetail,
  SupplierInput,
  SupplierSummary,
} from "../../core/records/purchases";

export const STATUS_LABELS: Record<PurchaseStatus, string> = {
  draft: "Borrador",
  ordered: "Ordenada",
  partially_received: "Recepción parcial",
  received: "Recibida",
  cancelled: "Cancelada",
};

export const SUPPLIER_STATUS_LABELS: Record<SupplierSummary["status"], string> = {
  active: "Activo",
  inactive: "Inactivo",
  archived: "Archivado",
};

export const statusTone = (status: PurchaseStatus): Tone =>
  status === "received" ? "success" : status === "cancelled" ? "danger" : "warning";

export const METHOD_LABELS: Readonly<Record<PaymentMethod, string>> = paymentMethodLabel;

const SCALE = 10_000n;
const DECIMAL = /^\d{1,14}(?:\.\d{1,4})?$/;

/** The unit a line was ordered in: its pack's name, else "base". */
export const unitOf = (line: Pick<PurchaseLine, "presentationName">): string => line.presentationName ?? "base";

/**
 * What is still to arrive, in the unit the line was entered in, computed in
 * ten-thousandths and rounded half up to four decimals (a plain division would
 * write floating noise such as 0.6666666666666666 that the quantity rule
 * refuses). Nothing pending gives "0".
 */
export function pendingEntered(line: Pick<PurchaseLine, "quantityOrdered" | "quantityReceived" | "conversionFactor">): string {
  const pending = parseTenThousandths(line.quantityOrdered) - parseTenThousandths(line.quantityReceived);
  const factor = parseTenThousandths(line.conversionFactor);
  if (pending <= 0n || factor <= 0n) return "0";
  return compactQuantity(formatTenThousandths((pending * SCALE * 2n + factor) / (factor * 2n)));
}

export const canReceive = (p: Pick<PurchaseDetail, "status">): boolean => p.status === "ordered" || p.status === "partially_received";

export const canPay = (p: Pick<PurchaseDetail, "status" | "amountDue">): boolean =>
  (p.status === "partially_received" || p.status === "received") && parseTenThousandths(p.amountDue) > 0n;

/** The payables: received (wholly or partly) with an amount due. */
export const isPayable = (p: PurchaseSummary): boolean => canPay(p);

// ---- lots text -------------------------------------------------------------------

export interface LotEntry {
  lotCode: string;
  quantity: string;
  expirationDate: string | null;
}

export type LotsReading = { ok: true; lots: LotEntry[] } | { ok: false; errors: string[] };

const LOT_FORMAT = "Cada lote requiere código:cantidad y puede incluir :caducidad.";

function isCalendarDate(text: string): boolean {
  const match = /^(\d{4})-(\d{2})-(\d{2})$/.exec(text);
  if (!match) return false;
  const [y, m, d] = [Number(match[1]), Number(match[2]), Number(match[3])];
  const at = new Date(Date.UTC(y, m - 1, d));
  return at.getUTCFullYear() === y && at.getUTCMonth() === m - 1 && at.getUTCDate() === d;
}

/**
 * Reads "código:cantidad:caducidad" entries, one per line or separated by
 * commas; blank entries are skipped. Every bad entry is named in its own
 * message, and the lots must add up to the quantity received.
 */
export function readLots(text: string, received: string): LotsReading {
  const errors: string[] = [];
  const lots: LotEntry[] = [];
  const entries = text
    .split(/[\n,]/)
    .map((e) => e.trim())
    .filter((e) => e !== "");
  entries.forEach((entry, index) => {
    const name = `Lote ${index + 1} («${entry}»)`;
    const parts = entry.split(":").map((p) => p.trim());
    const [lotCode = "", quantity = "", expiry = ""] = parts;
    if (parts.length > 3 || lotCode === "" || quantity === "") {
      errors.push(`${name}: ${LOT_FORMAT}`);
    } else if (!DECIMAL.test(quantity) || parseTenThousandths(quantity) === 0n) {
      errors.push(`${name}: la cantidad «${quantity}» debe ser positiva con máximo 4 decimales.`);
    } else if (expiry !== "" && !isCalendarDate(expiry)) {
      errors.push(`${name}: la caducidad «${expiry}» no es una fecha AAAA-MM-DD que exista.`);
    } else {
      lots.push({ lotCode, quantity, expirationDate: expiry === "" ? null : expiry });
    }
  });
  if (entries.length === 0) errors.push(`Escribe los lotes que recibes. ${LOT_FORMAT}`);
  if (errors.length > 0) return { ok: false, errors };
  const sum = lots.reduce((total, lot) => total + parseTenThousandths(lot.quantity), 0n);
  if (DECIMAL.test(received.trim()) && sum !== parseTenThousandths(received)) {
    return {
      ok: false,
      errors: [
        `Los lotes suman ${compactQuantity(formatTenThousandths(sum))} y recibes ${compactQuantity(received.trim())}; deben coincidir.`,
      ],
    };
  }
  return { ok: true, lots };
}

// ---- receipt and payment bodies --------------------------------------------------------

export interface ReceiptDraftLine {
  line: PurchaseLine;
  tracksLots: boolean;
  quantity: string;
  lotsText: string;
}

/** The receipt draft as the dialog opens: each line at what is still pending. */
export const receiptDraft = (purchase: PurchaseDetail, lotTracked: ReadonlySet<string>): ReceiptDraftLine[] =>
  purchase.lines.map((line) => ({ line, tracksLots: lotTracked.has(line.variantId), quantity: pendingEntered(line), lotsText: "" }));

const isZero = (text: string): boolean => DECIMAL.test(text.trim()) && parseTenThousandths(text) === 0n;

export type ReceiptReading = { ok: true; body: Omit<ReceiptInput, "operationId"> } | { ok: false; errors: string[] };

/**
 * The receipt's lines: zero quantities are left out; a lot-tracked line goes
 * only when all its lots read. A malformed quantity is kept so the quantity
 * rule refuses it by name.
 */
export function receiptBody(draft: readonly ReceiptDraftLine[]): ReceiptReading {
  const errors: string[] = [];
  const lines: Omit<ReceiptInput, "operationId">["lines"] = [];
  for (const d of draft) {
    if (isZero(d.quantity) || d.quantity.trim() === "") continue;
    if (!d.tracksLots) {
      lines.push({ purchaseLineId: d.line.id, quantity: d.quantity });
      continue;
    }
    const lots = readLots(d.lotsText, d.quantity);
    if (!lots.ok) errors.push(...lots.errors.map((e) => `${d.line.productName}: ${e}`));
    else lines.push({ purchaseLineId: d.line.id, quantity: d.quantity, lots: lots.lots });
  }
  if (errors.length > 0) return { ok: false, errors };
  if (lines.length === 0) return { ok: false, errors: ["Indica al menos una cantidad a recibir."] };
  return { ok: true, body: { lines } };
}

export interface PaymentForm {
  amount: string;
  method: PaymentMethod;
  registerId: string;
  reference: string;
}

/** Only cash leaves a register's drawer; other methods name none. */
export const paymentBody = (form: PaymentForm, branchId: string): Omit<PaymentInput, "operationId"> => ({
  branchId,
  registerId: form.method === "cash" && form.registerId !== "" ? form.registerId : null,
  method: form.method,
  amount: form.amount,
  reference: form.reference,
});

// ---- payables ---------------------------------------------------------------------------

const DAY_MS = 24 * 60 * 60 * 1000;

export interface PayableAge {
  days: number;
  bucket: string;
  tone: Tone;
}

/** How long a payable has been open, by its purchase date, in whole days and in the usual 30-day bands. */
export function payableAge(createdAt: string, now: Date): PayableAge {
  const at = Date.parse(createdAt);
  const days = Number.isNaN(at) ? 0 : Math.max(0, Math.floor((now.getTime() - at) / DAY_MS));
  if (days <= 30) return { days, bucket: "0–30 días", tone: "neutral" };
  if (days <= 60) return { days, bucket: "31–60 días", tone: "warning" };
  if (days <= 90) return { days, bucket: "61–90 días", tone: "danger" };
  return { days, bucket: "Más de 90 días", tone: "danger" };
}

// ---- suppliers --------------------------------------------------------------------------

/** How to reach a supplier in a list row. */
export const reachOf = (s: { phone: string | null; email: string | null; taxId: string | null }): string =>
  s.phone ?? s.email ?? s.taxId ?? "Sin contacto";

export interface SupplierForm {
  name: string;
  contactName: string;
  phone: string;
  email: string;
  businessName: string;
  taxId: string;
  creditEnabled: boolean;
  creditLimit: string;
  paymentTermDays: string;
  notes: string;
}

export const EMPTY_SUPPLIER: SupplierForm = {
  name: "",
  contactName: "",
  phone: "",
  email: "",
  businessName: "",
  taxId: "",
  creditEnabled: false,
  creditLimit: "",
  paymentTermDays: "",
  notes: "",
};

export const supplierForm = (s: SupplierDetail): SupplierForm => ({
  name: s.name,
  contactName: s.contactName ?? "",
  phone: s.phone ?? "",
  email: s.email ?? "",
  businessName: s.businessName ?? "",
  taxId: s.taxId ?? "",
  creditEnabled: s.creditEnabled,
  creditLimit: s.creditLimit,
  paymentTermDays: s.paymentTermDays === null ? "" : String(s.paymentTermDays),
  notes: s.notes ?? "",
});

const orNull = (text: string): string | null => (text.trim() === "" ? null : text.trim());

/** Empty texts go as null, an empty limit as "0", the term as a number or null; the status is kept. */
export function supplierBody(form: SupplierForm, status: SupplierInput["status"] = "active"): SupplierInput {
  const term = form.paymentTermDays.trim();
  return {
    name: form.name,
    businessName: orNull(form.businessName),
    contactName: orNull(form.contactName),
    phone: orNull(form.phone),
    email: orNull(form.email),
    taxId: orNull(form.taxId),
    notes: orNull(form.notes),
    status,
    creditEnabled: form.creditEnabled,
    creditLimit: form.creditLimit.trim() === "" ? "0" : form.creditLimit.trim(),
    paymentTermDays: term === "" ? null : /^\d+$/.test(term) ? Number(term) : -1,
  };
}

// ---- new purchase ---------------------------------------------------------------------

export interface PurchaseFormLine {
  variantId: string;
  /** "" for the base unit. */
  presentationId: string;
  quantity: string;
  unitCost: string;
}

export interface PurchaseForm {
  supplierId: string;
  warehouseId: string;
  note: string;
  lines: PurchaseFormLine[];
}

export const EMPTY_LINE: PurchaseFormLine = { variantId: "", presentationId: "", quantity: "1", unitCost: "0" };

export const purchaseReady = (form: PurchaseForm): boolean =>
  form.supplierId !== "" && form.warehouseId !== "" && form.lines.length > 0 && form.lines.every((l) => l.variantId !== "");

/** Placed directly as ordered, in the organization's currency; the base unit goes as a null pack. */
export const purchaseBody = (form: PurchaseForm, branchId: string, currency: string): Omit<PurchaseInput, "operationId"> => ({
  branchId,
  warehouseId: form.warehouseId,
  supplierId: form.supplierId,
  currency,
  ...(form.note.trim() === "" ? {} : { note: form.note }),
  status: "ordered",
  lines: form.lines.map((l) => ({
    variantId: l.variantId,
    presentationId: l.presentationId === "" ? null : l.presentationId,
    quantity: l.quantity,
    unitCost: l.unitCost,
  })),
});
