// Sales as the service records them, and the rows of the sales list.
import { z } from "zod";
import { DecimalText, Identifier, Integer, Page, parseRecord, Timestamp } from "./common";
import { CatalogKind, TaxTreatment } from "./products";

export const PromotionType = z.enum(["percentage_discount", "fixed_discount", "quantity_price", "buy_x_get_y"]);
export type PromotionType = z.infer<typeof PromotionType>;

export const SaleStatus = z.enum(["held", "completed", "cancelled"]);
export type SaleStatus = z.infer<typeof SaleStatus>;

export const PaymentMethod = z.enum(["cash", "card", "bank_transfer", "other", "customer_credit", "appointment_deposit"]);
export type PaymentMethod = z.infer<typeof PaymentMethod>;

export const LinePromotion = z.object({
  id: Identifier,
  promotionId: Identifier,
  promotionName: z.string(),
  promotionType: PromotionType,
  ruleSnapshot: z.string(),
  affectedQuantity: DecimalText,
  discountAmount: DecimalText,
});
export type LinePromotion = z.infer<typeof LinePromotion>;

export const SaleLine = z.object({
  id: Identifier,
  variantId: Identifier,
  quantity: DecimalText,
  baseQuantity: DecimalText,
  unitPrice: DecimalText,
  grossAmount: DecimalText,
  wholesaleApplied: z.boolean(),
  discountAmount: DecimalText,
  promotionDiscountAmount: DecimalText,
  netAmount: DecimalText,
  taxAmount: DecimalText,
  taxRate: DecimalText,
  taxTreatment: TaxTreatment,
  taxIncluded: z.boolean(),
  taxableBaseAmount: DecimalText,
  totalAmount: DecimalText,
  discountReason: z.string().nullable(),
  note: z.string().nullable(),
  productName: z.string(),
  variantName: z.string(),
  unitName: z.string(),
  code: z.string().nullable(),
  brandName: z.string().nullable(),
  trackInventory: z.boolean(),
  catalogKind: CatalogKind,
  presentationId: Identifier.nullable(),
  presentationName: z.string().nullable(),
  conversionFactor: DecimalText,
  components: z.array(
    z.object({
      componentVariantId: Identifier,
      quantityPerParent: DecimalText,
      quantityConsumed: DecimalText,
      inventoryMovementId: Identifier,
    }),
  ),
  promotions: z.array(LinePromotion),
});
export type SaleLine = z.infer<typeof SaleLine>;

export const SalePayment = z.object({
  id: Identifier,
  method: PaymentMethod,
  amount: DecimalText,
  tenderedAmount: DecimalText.nullable(),
  changeAmount: DecimalText,
  reference: z.string().nullable(),
  createdAt: Timestamp,
});
export type SalePayment = z.infer<typeof SalePayment>;

export const Sale = z.object({
  id: Identifier,
  organizationId: Identifier,
  branchId: Identifier,
  warehouseId: Identifier,
  branchName: z.string(),
  warehouseName: z.string(),
  registerId: Identifier.nullable(),
  registerName: z.string().nullable(),
  cashSessionId: Identifier.nullable(),
  priceListId: Identifier,
  priceListName: z.string(),
  automaticPriceRuleId: Identifier.nullable(),
  automaticPriceRuleName: z.string().nullable(),
  automaticPriceRuleSnapshot: z.string().nullable(),
  customerId: Identifier.nullable(),
  customerName: z.string().nullable(),
  customerCode: z.string().nullable(),
  appointmentId: Identifier.nullable(),
  prepaidAmount: DecimalText,
  saleNumber: z.string().nullable(),
  folio: z.string().nullable(),
  status: SaleStatus,
  currency: z.string(),
  subtotal: DecimalText,
  lineDiscountTotal: DecimalText,
  saleDiscountAmount: DecimalText,
  promotionDiscountTotal: DecimalText,
  loyaltyPointsRedeemed: Integer,
  loyaltyRedemptionTotal: DecimalText,
  discountTotal: DecimalText,
  taxTotal: DecimalText,
  total: DecimalText,
  discountReason: z.string().nullable(),
  note: z.string().nullable(),
  createdByUserId: Identifier,
  createdByName: z.string(),
  completedByUserId: Identifier.nullable(),
  completedByName: z.string().nullable(),
  createdAt: Timestamp,
  updatedAt: Timestamp,
  heldAt: Timestamp.nullable(),
  completedAt: Timestamp.nullable(),
  replayed: z.boolean(),
  lines: z.array(SaleLine),
  payments: z.array(SalePayment),
});
export type Sale = z.infer<typeof Sale>;

export const SaleSummary = z.object({
  id: Identifier,
  folio: z.string().nullable(),
  status: SaleStatus,
  branchName: z.string(),
  registerName: z.string().nullable(),
  cashierName: z.string(),
  customerName: z.string().nullable(),
  total: DecimalText,
  createdAt: Timestamp,
  completedAt: Timestamp.nullable(),
});
export type SaleSummary = z.infer<typeof SaleSummary>;

export const SaleSummaryPage = Page(SaleSummary);

export const parseLinePromotion = (value: unknown): LinePromotion => parseRecord(LinePromotion, value);
export const parseSaleLine = (value: unknown): SaleLine => parseRecord(SaleLine, value);
export const parseSalePayment = (value: unknown): SalePayment => parseRecord(SalePayment, value);
export const parseSale = (value: unknown): Sale => parseRecord(Sale, value);
export const parseSaleSummary = (value: unknown): SaleSummary => parseRecord(SaleSummary, value);
