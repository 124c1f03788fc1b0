// What the review panel says about each kept sale, as plain rules: the state,
// the lines, the payment, the service's refusal, the next retry, how a
// settled conflict ended, and whether it can be charged again here.
import { compactQuantity } from "../../core/decimal";
import { paymentMethodLabel } from "../../core/format/paymentMethods";
import { shortDateTime } from "../../core/format/shortDateTime";
import { cashReceived, type KeptSale, type KeptState } from "../../core/offline/keptSales";
import type { RechargeRequest } from "../../core/offline/recharge";
import type { Tone } from "../../kit";
import { formatMoneyText } from "../../kit/moneyFormat";

export const KEPT_TEXT = {
  title: "Ventas guardadas sin conexión",
  openTab: "Por sincronizar",
  settledTab: "Resueltas",
  noneOpen: "No hay ventas pendientes en este equipo.",
  noneSettled: "Aún no hay conflictos resueltos.",
  loadFailed: "No pudimos leer las ventas guardadas en este equipo.",
  recharge: "Cobrar de nuevo",
  discard: "Descartar",
  discardTitle: "Descartar venta guardada",
  discardIntro: "La venta quedará resuelta sin registrarse en el servidor. Devuelve o registra el efectivo por separado.",
  discardConfirm: "Descartar venta",
  reason: "Motivo",
  reasonRequired: "Escribe el motivo.",
  reasonTooLong: "El motivo admite máximo 240 caracteres.",
  discardFailed: "No pudimos descartar la venta.",
  otherWorkspace: "Se cobra de nuevo desde la sucursal donde se guardó.",
  unreadable: "Los datos de esta venta no se pueden leer; sólo puede descartarse.",
  undescribed: "Esta venta no guardó los nombres de sus productos; cóbrala capturándola de nuevo y descártala aquí.",
  review: "Revisar ventas",
  cancel: "Cancelar",
} as const;

const STATES: Record<KeptState, { label: string; tone: Tone }> = {
  pending: { label: "En espera", tone: "info" },
  syncing: { label: "Enviándose", tone: "info" },
  failed: { label: "Falló el envío", tone: "warning" },
  conflict: { label: "En conflicto", tone: "danger" },
  synced: { label: "Resuelta", tone: "success" },
};

export const stateView = (state: KeptState) => STATES[state];

/** Date and time on this computer, short. */
export function whenText(iso: string): string {
  return shortDateTime(iso, iso);
}

/** "Leche entera · 1 L × 2" for each line; a line kept without its description shows its variant id. */
export function lineTexts(kept: KeptSale): string[] {
  if (!kept.sale) return [];
  return kept.sale.lines.map((line) => {
    const shown = kept.described.find((entry) => entry.variantId === line.variantId);
    const name = shown ? `${shown.productName} · ${shown.variantName}` : `Producto ${line.variantId.slice(0, 8)}`;
    return `${name} × ${compactQuantity(line.quantity)}`;
  });
}

const METHODS: Record<string, string> = { ...paymentMethodLabel, customer_credit: "Crédito" };

/** "Efectivo · recibido $200.00", or null when the sale cannot be read. */
export function paymentText(kept: KeptSale, currency?: string): string | null {
  const payment = kept.sale?.payments[0];
  if (!kept.sale || !payment) return null;
  const method = METHODS[payment.method] ?? payment.method;
  const received = payment.method === "cash" ? cashReceived(kept.sale) : null;
  return received ? `${method} · recibido ${formatMoneyText(received, currency)}` : method;
}

/** The service's message, with its status and code for a refusal. */
export function refusalText(kept: KeptSale): string | null {
  if (kept.message === null) return null;
  if (!kept.refusal) return kept.message;
  const code = kept.refusal.code ? ` · ${kept.refusal.code}` : "";
  return `${kept.message} (${kept.refusal.status}${code})`;
}

/** When the sale will be sent again, for the states that wait on something. */
export function retryText(kept: KeptSale): string | null {
  switch (kept.state) {
    case "pending":
      return "Se enviará al reconectar.";
    case "syncing":
      return "Se está enviando; si se interrumpió, se reenviará al abrir VESKAR de nuevo.";
    case "failed":
      return kept.nextRetryAt ? `Siguiente intento: ${whenText(kept.nextRetryAt)}` : "Se reintentará al reconectar.";
    default:
      return null;
  }
}

export function settlementText(kept: KeptSale): string | null {
  const settled = kept.settlement;
  if (!settled) return null;
  return settled.outcome === "recharged" ? `Cobrada de nuevo · folio ${settled.note}` : `Descartada · ${settled.note}`;
}

export type RechargeCheck = { ok: true } | { ok: false; reason: string };

/** A conflict can be charged again from the sale screen of the workspace where it was kept, when its lines can be read and found. */
export function rechargeCheck(kept: KeptSale, organizationId: string, branchId: string | null): RechargeCheck {
  if (!kept.sale || kept.sale.lines.length === 0) return { ok: false, reason: KEPT_TEXT.unreadable };
  if (kept.organizationId !== organizationId || kept.sale.branchId !== branchId) return { ok: false, reason: KEPT_TEXT.otherWorkspace };
  // The sale screen finds each product again by the code or name it was shown with.
  const described = new Set(kept.described.map((entry) => entry.variantId));
  if (!kept.sale.lines.every((line) => described.has(line.variantId))) return { ok: false, reason: KEPT_TEXT.undescribed };
  return { ok: true };
}

/** The hand-off to the sale screen for a conflict that passes `rechargeCheck`. */
export function rechargeRequest(kept: KeptSale, settle: (folio: string) => Promise<void>): RechargeRequest | null {
  const sale = kept.sale;
  if (!sale) return null;
  return {
    keptId: kept.id,
    organizationId: kept.organizationId,
    branchId: sale.branchId,
    warehouseId: sale.warehouseId,
    registerId: sale.registerId,
    priceListId: sale.priceListId,
    lines: sale.lines,
    described: kept.described,
    tendered: cashReceived(sale),
    settle,
  };
}

/** The discard reason as typed, or the message of the rule it breaks. */
export function reasonProblem(reason: string): string | null {
  const trimmed = reason.trim();
  if (trimmed === "") return KEPT_TEXT.reasonRequired;
  if (trimmed.length > 240) return KEPT_TEXT.reasonTooLong;
  return null;
}
