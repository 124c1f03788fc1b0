// Web-shop orders as the branch follows them, and the handoff that charges one at a register.
import { z } from "zod";
import { PaymentInput } from "./counter";
import { DecimalText, Identifier, parseRecord, QuoteFingerprint, validateInput } from "./common";

export const ShopOrderLine = z.object({
  variantId: z.string(),
  productName: z.string(),
  variantName: z.string(),
  quantity: DecimalText,
  unitPrice: DecimalText,
  total: DecimalText,
});
export type ShopOrderLine = z.infer<typeof ShopOrderLine>;

export const ShopOrder = z.object({
  id: z.string(),
  folio: z.string(),
  // Kept as text: a status this client does not know shows "En revisión".
  status: z.string(),
  branchId: z.string(),
  customerName: z.string(),
  customerPhone: z.string().nullable(),
  fulfillmentMethod: z.enum(["pickup", "delivery"]),
  deliveryAddress: z.string().nullable(),
  notes: z.string().nullable(),
  createdAt: z.string(),
  total: DecimalText,
  currency: z.string(),
  saleId: z.string().nullable(),
  lines: z.array(ShopOrderLine),
});
export type ShopOrder = z.infer<typeof ShopOrder>;

export const ShopOrderHandoff = z.object({
  registerId: Identifier,
  payments: z.array(PaymentInput).max(10, "Una venta admite máximo 10 pagos."),
  expectedQuoteFingerprint: QuoteFingerprint,
});
/** The body as built and kept by the screen. */
export type ShopOrderHandoff = z.input<typeof ShopOrderHandoff>;

export const ShopOrderSale = z.object({ sale: z.object({ id: z.string(), folio: z.string() }) });
export type ShopOrderSale = z.infer<typeof ShopOrderSale>;

export const parseShopOrder = (value: unknown): ShopOrder => parseRecord(ShopOrder, value);
export const parseShopOrders = (value: unknown): ShopOrder[] => parseRecord(z.array(ShopOrder), value);
export const parseShopOrderSale = (value: unknown): ShopOrderSale => parseRecord(ShopOrderSale, value);
export const validateShopOrderHandoff = (input: ShopOrderHandoff): z.output<typeof ShopOrderHandoff> =>
  validateInput(ShopOrderHandoff, input);
