// Automatic offers, automatic price rules and wholesale tiers as the service
// sends them, and the promotion write body (strict: unknown members refused).
import { z } from "zod";
import { DecimalText, Identifier, parseRecord } from "./common";
import { PromotionType } from "./sales";

export const PriceTargetType = z.enum(["product", "variant", "category", "brand"]);
export type PriceTargetType = z.infer<typeof PriceTargetType>;

export const PriceTarget = z.object({
  id: Identifier,
  targetType: PriceTargetType,
  targetId: Identifier,
  targetName: z.string(),
});
export type PriceTarget = z.infer<typeof PriceTarget>;

export const PriceTermStatus = z.enum(["active", "inactive", "archived"]);
export type PriceTermStatus = z.infer<typeof PriceTermStatus>;

const OptionalDecimal = DecimalText.nullable();
const OptionalCount = z.number().int().nullable();

export const Promotion = z.object({
  id: Identifier,
  organizationId: Identifier,
  name: z.string(),
  description: z.string().nullable(),
  status: PriceTermStatus,
  type: PromotionType,
  priority: z.number().int(),
  stackable: z.boolean(),
  percentageOff: OptionalDecimal,
  fixedAmount: OptionalDecimal,
  quantityRequired: OptionalCount,
  quantityPrice: OptionalDecimal,
  buyQuantity: OptionalCount,
  payQuantity: OptionalCount,
  minimumQuantity: OptionalDecimal,
  minimumAmount: OptionalDecimal,
  startsAt: z.string().nullable(),
  endsAt: z.string().nullable(),
  targets: z.array(PriceTarget),
  explanation: z.string(),
  createdAt: z.string(),
  updatedAt: z.string(),
});
export type Promotion = z.infer<typeof Promotion>;

export const AutomaticPriceRule = z.object({
  id: Identifier,
  organizationId: Identifier,
  name: z.string(),
  status: PriceTermStatus,
  conditionType: z.enum(["minimum_quantity", "minimum_amount"]),
  threshold: DecimalText,
  quantityMode: z.enum(["entered", "base"]),
  priceListId: Identifier,
  priceListName: z.string(),
  priority: z.number().int(),
  targets: z.array(PriceTarget),
  targetProductIds: z.record(z.string(), Identifier).optional(),
  explanation: z.string(),
  createdAt: z.string(),
  updatedAt: z.string(),
});
export type AutomaticPriceRule = z.infer<typeof AutomaticPriceRule>;

export const WholesaleTier = z.object({
  id: Identifier,
  fromQuantity: z.string().regex(/^[1-9]\d{0,13}$/),
  unitPrice: z.string().regex(/^(0|[1-9]\d{0,13})(\.\d{1,4})?$/),
});
export type WholesaleTier = z.infer<typeof WholesaleTier>;

export const ProductWholesale = z.object({
  productId: Identifier,
  enabled: z.boolean(),
  tiers: z.array(WholesaleTier).max(20),
});
export type ProductWholesale = z.infer<typeof ProductWholesale>;

const Decimal14 = z.string().regex(/^\d{1,14}(\.\d{1,4})?$/, "Escribe un número con hasta 4 decimales.");
const TargetInput = z.strictObject({ targetType: PriceTargetType, targetId: Identifier });

export const PromotionInput = z.strictObject({
  name: z.string().trim().min(1, "Escribe el nombre de la promoción.").max(160),
  description: z.string().trim().max(4000).nullable().optional(),
  status: PriceTermStatus.optional(),
  type: PromotionType,
  priority: z.number().int().min(-100000).max(100000).optional(),
  stackable: z.boolean().optional(),
  percentageOff: Decimal14.nullable().optional(),
  fixedAmount: Decimal14.nullable().optional(),
  quantityPrice: Decimal14.nullable().optional(),
  minimumQuantity: Decimal14.nullable().optional(),
  minimumAmount: Decimal14.nullable().optional(),
  quantityRequired: z.number().int().min(2).nullable().optional(),
  buyQuantity: z.number().int().min(2).nullable().optional(),
  payQuantity: z.number().int().min(1).nullable().optional(),
  startsAt: z.iso.datetime({ offset: true }).nullable().optional(),
  endsAt: z.iso.datetime({ offset: true }).nullable().optional(),
  targets: z.array(TargetInput).min(1).max(500),
});
export type PromotionInput = z.infer<typeof PromotionInput>;

export const parsePromotion = (value: unknown): Promotion => parseRecord(Promotion, value);

const Threshold = z
  .string()
  .regex(/^(0|[1-9]\d{0,13})(\.\d{1,4})?$/, "Escribe un número con hasta 4 decimales.")
  .refine((text) => /[1-9]/.test(text), "El umbral debe ser mayor que cero.");

/** One step of an automatic price rule, as it is sent (strict: unknown members refused). */
export const AutomaticPriceRuleInput = z.strictObject({
  name: z.string().trim().min(1, "Escribe el nombre de la regla.").max(160),
  status: PriceTermStatus.optional(),
  conditionType: z.enum(["minimum_quantity", "minimum_amount"]),
  threshold: Threshold,
  quantityMode: z.enum(["entered", "base"]).optional(),
  priceListId: Identifier,
  priority: z.number().int().min(-100000).max(100000).optional(),
  targets: z.array(TargetInput).min(1).max(500),
});
export type AutomaticPriceRuleInput = z.infer<typeof AutomaticPriceRuleInput>;

export const ProductWholesaleInput = z.strictObject({ enabled: z.boolean(), tiers: z.array(WholesaleTier).max(20) });
export type ProductWholesaleInput = z.infer<typeof ProductWholesaleInput>;
