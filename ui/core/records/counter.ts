// The counter's records: POS lookup rows, the sale as sent for pricing,
// holding and completion, payments, and the service's pricing quote.
import { z } from "zod";
import {
  DecimalAmount,
  DecimalText,
  Identifier,
  Integer,
  parseRecord,
  PositiveQuantity,
  positiveAmount,
  QuoteFingerprint,
  Timestamp,
  optionalText,
  validateInput,
} from "./common";
import { CatalogKind } from "./products";
import { PromotionType } from "./sales";

export const PosLookupPresentation = z.object({
  id: Identifier,
  name: z.string(),
  factorToBase: DecimalText,
  price: DecimalText,
  code: z.string().nullable(),
});
export type PosLookupPresentation = z.infer<typeof PosLookupPresentation>;

export const PosLookupItem = z.object({
  productId: Identifier,
  productName: z.string(),
  description: z.string().nullable(),
  imageUrl: z.string().nullable(),
  catalogKind: CatalogKind,
  variantId: Identifier,
  variantName: z.string(),
  code: z.string().nullable(),
  price: DecimalText,
  wholesalePrice: DecimalText.nullish(),
  basePrice: DecimalText,
  priceListId: Identifier,
  priceListName: z.string(),
  unitName: z.string(),
  baseUnitName: z.string(),
  brandName: z.string().nullable(),
  allowFractionalQuantity: z.boolean(),
  quantityPrecision: z.number().int().min(0).max(4),
  trackInventory: z.boolean(),
  isFavorite: z.boolean(),
  stock: DecimalText.nullable(),
  availableQuantity: DecimalText.nullable(),
  exactCodeMatch: z.boolean(),
  selectedPresentationId: Identifier.nullable(),
  presentations: z.array(PosLookupPresentation),
});
export type PosLookupItem = z.infer<typeof PosLookupItem>;

/** Reply of `lookupPos`: the whole body. */
export const PosLookupReply = z.object({ data: z.array(PosLookupItem) });
export type PosLookupReply = z.infer<typeof PosLookupReply>;

export const QuotePromotion = z.object({
  promotionId: Identifier,
  promotionName: z.string(),
  promotionType: PromotionType,
  ruleSnapshot: z.string(),
  affectedQuantity: DecimalText,
  discountAmount: DecimalText,
});

export const QuoteLine = z.object({
  variantId: Identifier,
  quantity: DecimalText,
  unitPrice: DecimalText,
  grossAmount: DecimalText,
  wholesaleApplied: z.boolean(),
  promotionDiscountAmount: DecimalText,
  manualDiscountAmount: DecimalText,
  finalAmount: DecimalText,
  promotions: z.array(QuotePromotion),
});
export type QuoteLine = z.infer<typeof QuoteLine>;

export const PricingQuote = z.object({
  // Optional in the record; a quote without it never counts as verified.
  quoteFingerprint: QuoteFingerprint.optional(),
  priceListId: Identifier,
  priceListName: z.string(),
  automaticPriceRule: z.object({ id: Identifier, name: z.string(), explanation: z.string() }).nullable(),
  subtotal: DecimalText,
  promotionDiscountTotal: DecimalText,
  lineDiscountTotal: DecimalText,
  saleDiscountAmount: DecimalText,
  loyaltyRedemptionTotal: DecimalText,
  discountTotal: DecimalText,
  total: DecimalText,
  loyaltyPointsRedeemed: Integer,
  lines: z.array(QuoteLine),
  appliedPromotions: z.array(
    z.object({
      id: Identifier,
      name: z.string(),
      type: PromotionType,
      discountAmount: DecimalText,
      explanation: z.string(),
    }),
  ),
  calculatedAt: Timestamp,
});
export type PricingQuote = z.infer<typeof PricingQuote>;

// ---- requests ---------------------------------------------------------------

const Reason = z.string().max(240, "El motivo admite máximo 240 caracteres.");

export const SaleInputLine = z.object({
  variantId: Identifier,
  priceMode: z.enum(["retail", "wholesale"]),
  presentationId: Identifier.nullable(),
  quantity: PositiveQuantity,
  discountAmount: DecimalAmount.optional(),
  discountReason: Reason.optional(),
  note: optionalText(1000),
});
export type SaleInputLine = z.infer<typeof SaleInputLine>;

const saleInputShape = {
  branchId: Identifier,
  warehouseId: Identifier,
  registerId: Identifier.nullable(),
  priceListId: Identifier,
  customerId: Identifier.nullable(),
  loyaltyPointsToRedeem: z.number().int().min(0).max(1_000_000_000),
  appointmentId: Identifier.optional(),
  lines: z.array(SaleInputLine).min(1, "Agrega al menos un producto.").max(100, "Una venta admite máximo 100 líneas."),
  saleDiscountAmount: DecimalAmount.optional(),
  discountReason: Reason.optional(),
  note: optionalText(2000),
};

export const SaleInput = z.object(saleInputShape);
export type SaleInput = z.infer<typeof SaleInput>;

export const PaymentInput = z.object({
  method: z.enum(["cash", "card", "bank_transfer", "other", "customer_credit"]),
  amount: positiveAmount("El importe del pago debe ser mayor que cero."),
  tenderedAmount: DecimalAmount.optional(),
  reference: optionalText(200),
});
export type PaymentInput = z.infer<typeof PaymentInput>;

const Payments = z.array(PaymentInput).min(1, "Agrega al menos un pago.").max(10, "Una venta admite máximo 10 pagos.");

export const CompleteSaleRequest = z.object({
  operationId: Identifier,
  ...saleInputShape,
  payments: Payments,
  // Absent when the sale was never priced by a quote; the offline queue refuses those.
  offlineExpectedTotal: DecimalAmount.optional(),
  expectedQuoteFingerprint: QuoteFingerprint,
});
export type CompleteSaleRequest = z.infer<typeof CompleteSaleRequest>;

export const HoldSaleRequest = z.object({ operationId: Identifier, ...saleInputShape });
export type HoldSaleRequest = z.infer<typeof HoldSaleRequest>;

export const CompleteHeldSaleRequest = z.object({
  operationId: Identifier,
  payments: Payments,
  expectedQuoteFingerprint: QuoteFingerprint,
});
export type CompleteHeldSaleRequest = z.infer<typeof CompleteHeldSaleRequest>;

export const parsePosLookupItem = (value: unknown): PosLookupItem => parseRecord(PosLookupItem, value);
export const parsePosLookupReply = (value: unknown): PosLookupReply => parseRecord(PosLookupReply, value);
export const parsePricingQuote = (value: unknown): PricingQuote => parseRecord(PricingQuote, value);
export const validateSaleInput = (input: z.input<typeof SaleInput>): SaleInput => validateInput(SaleInput, input);
export const validatePaymentInput = (input: z.input<typeof PaymentInput>): PaymentInput => validateInput(PaymentInput, input);
export const validateCompleteSaleRequest = (input: z.input<typeof CompleteSaleRequest>): CompleteSaleRequest =>
  validateInput(CompleteSaleRequest, input);
export const validateHoldSaleRequest = (input: z.input<typeof HoldSaleRequest>): HoldSaleRequest => validateInput(HoldSaleRequest, input);
export const validateCompleteHeldSaleRequest = (input: z.input<typeof CompleteHeldSaleRequest>): CompleteHeldSaleRequest =>
  validateInput(CompleteHeldSaleRequest, input);
