// Products with their variants, codes and presentations, and the catalog rows.
import { z } from "zod";
import { DecimalAmount, DecimalText, Identifier, Integer, NonNegativeInteger, Page, parseRecord, RecordStatus, Timestamp } from "./common";

export const CatalogKind = z.enum(["stocked_product", "service", "bundle"]);
export type CatalogKind = z.infer<typeof CatalogKind>;
export const ProductType = z.enum(["simple", "variant"]);
export const TaxTreatment = z.enum(["taxable", "exempt"]);

export const ProductCode = z.object({
  id: Identifier,
  codeType: z.enum(["internal", "sku", "ean", "upc", "alternate", "supplier"]),
  code: z.string(),
  label: z.string().nullable(),
  isPrimary: z.boolean(),
  presentationId: Identifier.nullable(),
});
export type ProductCode = z.infer<typeof ProductCode>;

export const ProductPresentation = z.object({
  id: Identifier,
  unitId: Identifier.nullable(),
  name: z.string(),
  factorToBase: DecimalText,
  saleEnabled: z.boolean(),
  purchaseEnabled: z.boolean(),
  status: RecordStatus,
  codes: z.array(ProductCode),
});
export type ProductPresentation = z.infer<typeof ProductPresentation>;

export const BundleComponent = z.object({
  componentVariantId: Identifier,
  productName: z.string(),
  variantName: z.string(),
  quantityRequired: DecimalText,
  averageCost: DecimalText.nullable(),
});
export type BundleComponent = z.infer<typeof BundleComponent>;

export const ProductVariant = z.object({
  id: Identifier,
  title: z.string(),
  isDefault: z.boolean(),
  trackLots: z.boolean(),
  status: RecordStatus,
  values: z.array(z.string()),
  codes: z.array(ProductCode),
  prices: z.array(z.object({ priceListId: Identifier, amount: DecimalAmount })),
  presentations: z.array(ProductPresentation),
  components: z.array(BundleComponent),
  estimatedComponentCost: DecimalText.nullable(),
});
export type ProductVariant = z.infer<typeof ProductVariant>;

export const ProductOption = z.object({
  id: Identifier,
  name: z.string(),
  position: Integer,
  values: z.array(z.object({ id: Identifier, value: z.string(), position: Integer })),
});
export type ProductOption = z.infer<typeof ProductOption>;

export const Product = z.object({
  id: Identifier,
  organizationId: Identifier,
  name: z.string(),
  description: z.string().nullable(),
  imageUrl: z.string().nullable(),
  imageKey: z.string().nullable(),
  status: RecordStatus,
  images: z.array(z.object({ key: z.string(), url: z.string().nullable() })).optional(),
  productType: ProductType,
  catalogKind: CatalogKind,
  categoryId: Identifier.nullable(),
  brandId: Identifier.nullable(),
  unitId: Identifier,
  trackInventory: z.boolean(),
  allowFractionalQuantity: z.boolean(),
  quantityPrecision: z.number().int().min(0).max(4),
  isFavorite: z.boolean(),
  taxTreatment: TaxTreatment,
  taxRate: DecimalText,
  taxIncluded: z.boolean(),
  options: z.array(ProductOption),
  variants: z.array(ProductVariant),
  createdAt: Timestamp,
  updatedAt: Timestamp,
});
export type Product = z.infer<typeof Product>;

export const ProductSummary = z.object({
  id: Identifier,
  name: z.string(),
  imageUrl: z.string().nullable(),
  status: RecordStatus,
  productType: ProductType,
  catalogKind: CatalogKind,
  categoryName: z.string().nullable(),
  primaryCode: z.string().nullable(),
  defaultPrice: DecimalAmount.nullable(),
  variantCount: NonNegativeInteger,
  isFavorite: z.boolean(),
  updatedAt: Timestamp,
});
export type ProductSummary = z.infer<typeof ProductSummary>;

export const ProductSummaryPage = Page(ProductSummary);

export const parseProductCode = (value: unknown): ProductCode => parseRecord(ProductCode, value);
export const parseProductVariant = (value: unknown): ProductVariant => parseRecord(ProductVariant, value);
export const parseProduct = (value: unknown): Product => parseRecord(Product, value);
export const parseProductSummary = (value: unknown): ProductSummary => parseRecord(ProductSummary, value);
