// The sale ticket's content, in reading order, as plain text rows; the
// dialog and the printed receipt show exactly these rows.
import { compactQuantity, formatTenThousandths, parseTenThousandths } from "../../core/decimal";
import type { Sale } from "../../core/records/sales";
import { formatMoneyText } from "../../kit/moneyFormat";
import { PAYMENT_METHOD_LABELS } from "./payments";

export interface TicketRow {
  label: string;
  /** Money text, already signed ("−$10.00") where it is a discount. */
  amount?: string;
}

export interface TicketLineView {
  title: string;
  amount: string;
  details: TicketRow[];
  note: string | null;
}

export interface TicketView {
  heading: string;
  header: string[];
  lines: TicketLineView[];
  totals: TicketRow[];
  payments: string[];
  footer: string | null;
}

const DATE_TIME = new Intl.DateTimeFormat("es-MX", { dateStyle: "short", timeStyle: "short" });

/** es-MX date and time of a time stamp, in the computer's time zone. */
export function dateTimeText(timestamp: string): string {
  const date = new Date(timestamp);
  return Number.isNaN(date.getTime()) ? timestamp : DATE_TIME.format(date);
}

export function saleTitle(sale: Pick<Sale, "folio" | "id">): string {
  return `Venta ${sale.folio ?? sale.id}`;
}

export function ticketView(sale: Sale, context: { organizationName: string; userName: string }): TicketView {
  const money = (amount: string) => formatMoneyText(amount, sale.currency);
  const less = (amount: string) => `−${money(amount)}`;
  const customer = sale.customerName
    ? `Cliente: ${sale.customerName}${sale.customerCode ? ` · ${sale.customerCode}` : ""}`
    : "Cliente: Público general";

  const lines = sale.lines.map((line): TicketLineView => {
    const details: TicketRow[] = [];
    if (line.wholesaleApplied) details.push({ label: `Precio mayoreo aplicado · ${money(line.unitPrice)} c/u` });
    for (const promotion of line.promotions) {
      details.push({ label: `${promotion.promotionName} (${promotion.ruleSnapshot})`, amount: less(promotion.discountAmount) });
    }
    if (line.discountAmount !== "0.0000") details.push({ label: "Descuento manual", amount: less(line.discountAmount) });
    return {
      title: `${compactQuantity(line.quantity)} × ${line.productName} · ${line.presentationName ?? line.variantName}`,
      amount: money(line.totalAmount),
      details,
      note: line.note && line.note.trim() !== "" ? line.note : null,
    };
  });

  const manualDiscounts = formatTenThousandths(parseTenThousandths(sale.lineDiscountTotal) + parseTenThousandths(sale.saleDiscountAmount));
  const totals: TicketRow[] = [
    { label: "Subtotal", amount: money(sale.subtotal) },
    { label: "Promociones", amount: less(sale.promotionDiscountTotal) },
    { label: "Descuentos manuales", amount: less(manualDiscounts) },
    { label: `Puntos (${sale.loyaltyPointsRedeemed})`, amount: less(sale.loyaltyRedemptionTotal) },
    { label: "Ahorro total", amount: less(sale.discountTotal) },
    { label: "Total", amount: money(sale.total) },
  ];

  const payments = sale.payments.map((payment) => {
    let text = `${PAYMENT_METHOD_LABELS[payment.method]}: ${money(payment.amount)}`;
    if (payment.tenderedAmount !== null) text += ` · Recibido ${money(payment.tenderedAmount)}`;
    if (payment.changeAmount !== "0.0000") text += ` · Cambio ${money(payment.changeAmount)}`;
    return text;
  });

  return {
    heading: context.organizationName,
    header: [
      `${sale.branchName} · ${sale.registerName ?? "Sin caja"}`,
      `Folio ${sale.folio ?? sale.id}`,
      `${dateTimeText(sale.completedAt ?? sale.createdAt)} · ${sale.completedByName ?? context.userName}`,
      customer,
    ],
    lines,
    totals,
    payments,
    footer: sale.note && sale.note.trim() !== "" ? sale.note : null,
  };
}
