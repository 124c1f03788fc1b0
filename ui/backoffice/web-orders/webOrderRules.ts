// Pure rules of "Pedidos web": status labels, the one step each status offers, the WhatsApp
// contact, the registers that may charge an order and how a handoff's failure settles.
import { ApiClientError } from "../../core/api/errors";
import { parseTenThousandths } from "../../core/decimal";
import type { Register } from "../../core/records/masterData";
import type { ShopOrder } from "../../core/records/shopOrders";

export const STATUS_LABELS: Record<string, string> = {
  pending_payment: "Nuevo",
  accepted: "En proceso",
  ready_for_payment: "Listo para cobrar",
  paid: "Pagado",
  ready_for_fulfillment: "Pagado · entrega pendiente",
  fulfilled: "Completado",
  cancelled: "Cancelado",
};

export const STATUS_FILTERS = Object.keys(STATUS_LABELS);

export const statusLabel = (status: string): string => STATUS_LABELS[status] ?? "En revisión";

export const FULFILLMENT_LABELS: Record<ShopOrder["fulfillmentMethod"], string> = {
  pickup: "Recoger en sucursal",
  delivery: "Entrega a domicilio",
};

export const WEB_ORDER_TEXT = {
  refreshFailed: "No pudimos actualizar los pedidos",
  openFailed: "No pudimos abrir el pedido",
  checkConnection: "Revisa tu conexión e intenta de nuevo.",
  actionFailed: "No pudimos completar la acción. Revisa tu conexión y vuelve a intentarlo.",
  noRegister: "No hay una caja activa en esta sucursal. Configura una caja antes de cobrar.",
  registerNote: "La caja debe tener un turno abierto. El total usa los precios actuales.",
  priceChanged: "El precio cambió desde que se recibió el pedido. Revisa el total antes de cobrar.",
  paidNote: "El pago de prueba ya está confirmado; esta acción sólo registra la venta.",
  unconfirmed: "No pudimos confirmar el resultado. Reintenta la misma venta; no vuelvas a cobrar al cliente.",
  noSellPermission: "Una persona con permiso para vender debe cobrar este pedido.",
  stockNote: "El pedido no reserva existencias. El precio y el stock se confirman al cobrar.",
} as const;

export interface OrderStep {
  label: string;
  status: string;
  done: string;
}

/** The status change a person may make from here, or null (charging is separate). */
export function nextStep(order: ShopOrder): OrderStep | null {
  if (order.status === "pending_payment")
    return { label: "Aceptar pedido", status: "accepted", done: "Pedido aceptado. Ya está en proceso." };
  if (order.status === "accepted")
    return { label: "Marcar listo para cobrar", status: "ready_for_payment", done: "Pedido listo para cobrar." };
  if (order.status === "ready_for_fulfillment" && order.saleId !== null)
    return { label: "Marcar entregado", status: "fulfilled", done: "Pedido completado." };
  return null;
}

/** Whether the order waits to be charged at a register. */
export const awaitsCharge = (order: ShopOrder): boolean =>
  (order.status === "ready_for_payment" || order.status === "paid") && order.saleId === null;

/** The digits of a phone that WhatsApp can reach (8 to 15), or null. */
export function whatsappDigits(phone: string | null): string | null {
  const digits = (phone ?? "").replace(/\D/g, "");
  return digits.length >= 8 && digits.length <= 15 ? digits : null;
}

/** The click-to-chat link with the greeting for this order, or null without a usable phone. */
export function whatsappLink(order: ShopOrder, businessName: string): string | null {
  const digits = whatsappDigits(order.customerPhone);
  if (digits === null) return null;
  let text = `Hola ${order.customerName}, te contactamos de ${businessName} sobre tu pedido ${order.folio}.`;
  if (order.status === "ready_for_fulfillment")
    text += order.fulfillmentMethod === "pickup" ? " Está listo para recoger." : " Está listo para entregar.";
  return `https://wa.me/${digits}?text=${encodeURIComponent(text)}`;
}

/** The registers that may charge the order: active ones of its organization and branch. */
export const usableRegisters = (registers: readonly Register[], organizationId: string, branchId: string): Register[] =>
  registers.filter((r) => r.status === "active" && r.organizationId === organizationId && r.branchId === branchId);

/** The method the single starting payment takes: a test payment online counts as "other". */
export const initialMethodFor = (order: ShopOrder): "cash" | "other" => (order.status === "paid" ? "other" : "cash");

export const totalsDiffer = (orderTotal: string, quoteTotal: string): boolean =>
  parseTenThousandths(orderTotal) !== parseTenThousandths(quoteTotal);

/** A definite refusal of the service (4xx): the kept handoff may be dropped. */
export const isClientError = (error: unknown): error is ApiClientError =>
  error instanceof ApiClientError && error.status >= 400 && error.status <= 499;

/** The order once its handoff succeeded. */
export const chargedOrder = (order: ShopOrder, saleId: string): ShopOrder => ({
  ...order,
  saleId,
  status: order.status === "paid" ? "ready_for_fulfillment" : "fulfilled",
});

/** Only the current branch's orders, a `pending_payment` count for the badge. */
export function branchOrders(orders: readonly ShopOrder[], branchId: string): { orders: ShopOrder[]; fresh: number } {
  const kept = orders.filter((order) => order.branchId === branchId);
  return { orders: kept, fresh: kept.filter((order) => order.status === "pending_payment").length };
}
