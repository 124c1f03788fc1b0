// Label templates, the variant rows to label and their codes, as the labels
// screen reads them. Extra members pass through.
import { z } from "zod";
import { parseRecord } from "./common";

const Text = z.string();
const OptionalText = z.string().nullable().optional();

export const LabelCode = z.looseObject({
  id: Text,
  codeType: Text,
  code: Text,
  label: OptionalText,
  isPrimary: z.boolean(),
  presentationId: OptionalText,
  presentationName: OptionalText,
  factorToBase: OptionalText,
});
export type LabelCode = z.infer<typeof LabelCode>;

export const LabelConfig = z.strictObject({
  version: z.literal(1),
  showProductName: z.boolean(),
  showVariant: z.boolean(),
  showOptions: z.boolean(),
  showBrand: z.boolean(),
  showPrice: z.boolean(),
  showHumanReadableCode: z.boolean(),
  showLogo: z.boolean(),
  productNameMaxLines: z.union([z.literal(1), z.literal(2), z.literal(3)]),
  priceFontSizePt: z.number().int().min(8).max(36),
  alignment: z.enum(["left", "center", "right"]),
  customText: z.string().nullable(),
});
export type LabelConfig = z.infer<typeof LabelConfig>;

export const Symbology = z.enum(["auto", "code128", "ean13", "upca"]);
export type Symbology = z.infer<typeof Symbology>;

export const LabelTemplate = z.looseObject({
  id: Text,
  name: Text,
  widthMm: z.number(),
  heightMm: z.number(),
  orientation: z.enum(["portrait", "landscape"]),
  defaultSymbology: Symbology,
  barcodeHeightMm: z.number(),
  config: LabelConfig,
  status: Text,
});
export type LabelTemplate = z.infer<typeof LabelTemplate>;

export const LabelVariant = z.looseObject({
  productId: Text,
  productName: Text,
  variantId: Text,
  variantName: Text,
  options: z.array(z.looseObject({ name: Text, value: Text, position: z.number() })).default([]),
  brandName: OptionalText,
  codes: z.array(LabelCode).default([]),
  priceListId: Text,
  priceListName: OptionalText,
  price: OptionalText,
});
export type LabelVariant = z.infer<typeof LabelVariant>;

const TemplateList = z.array(LabelTemplate);
const VariantList = z.array(LabelVariant);
const GeneratedCode = z.looseObject({ code: LabelCode });

export const parseLabelTemplate = (value: unknown): LabelTemplate => parseRecord(LabelTemplate, value);
export const parseLabelTemplates = (value: unknown): LabelTemplate[] => parseRecord(TemplateList, value);
export const parseLabelVariants = (value: unknown): LabelVariant[] => parseRecord(VariantList, value);
/** `generateInternalCode` answers the new code as a label code under `code`. */
export const parseGeneratedCode = (value: unknown): LabelCode => parseRecord(GeneratedCode, value).code;
