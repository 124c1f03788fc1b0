// Fiscal records: the issuer's configuration, the receiver's and the product's
// fiscal profiles, a page of the SAT catalogs and the fiscal document (CFDI)
// of a sale. Bodies are checked before sending with the rules the service uses.
import { z } from "zod";
import { parseRecord, validateInput } from "./common";

const RFC_PATTERN = /^[A-ZÑ&]{3,4}\d{6}[A-Z\d]{3}$/;
const rfc = z
  .string()
  .trim()
  .transform((text) => text.toUpperCase())
  .pipe(z.string().regex(RFC_PATTERN, "Escribe un RFC válido: 3 o 4 letras, 6 dígitos y 3 letras o dígitos."));
const legalName = z.string().trim().min(1, "Escribe la razón social.").max(254, "La razón social admite hasta 254 caracteres.");
const regime = z.string().regex(/^\d{3}$/, "El régimen fiscal son tres dígitos.");
const postalCode = z.string().regex(/^\d{5}$/, "El código postal fiscal son cinco dígitos.");
/** A rate as a fraction: one digit, optionally a point and one to six decimals, from 0 to 1. */
const rate = z
  .string()
  .regex(/^\d(?:\.\d{1,6})?$/, "La tasa debe estar entre 0 y 1.")
  .refine((text) => Number(text) <= 1, "La tasa debe estar entre 0 y 1.");

export const FiscalConfigurationInput = z.strictObject({
  rfc,
  legalName,
  taxRegimeCode: regime,
  fiscalPostalCode: postalCode,
  environment: z.enum(["sandbox", "production"]),
  provider: z.enum(["fake", "sw"]),
  xmlStoragePrefix: z
    .string()
    .trim()
    .min(1, "Escribe la carpeta de comprobantes.")
    .max(500)
    .regex(/^[a-z0-9/_-]+$/, "La carpeta de comprobantes sólo admite minúsculas, dígitos, «/», «_» y «-»."),
  enabled: z.boolean(),
});
export type FiscalConfigurationInput = z.infer<typeof FiscalConfigurationInput>;

export const FiscalConfiguration = z.object({
  rfc: z.string(),
  legalName: z.string(),
  taxRegimeCode: z.string(),
  fiscalPostalCode: z.string(),
  environment: z.enum(["sandbox", "production"]),
  provider: z.enum(["fake", "sw"]),
  xmlStoragePrefix: z.string(),
  enabled: z.boolean(),
  credentialKinds: z.array(z.string()),
});
export type FiscalConfiguration = z.infer<typeof FiscalConfiguration>;

export const CustomerFiscalProfileInput = z.strictObject({
  rfc,
  legalName,
  taxRegimeCode: regime,
  fiscalPostalCode: postalCode,
  cfdiUseCode: z.string().regex(/^[A-Z0-9]{3,4}$/, "El uso CFDI son 3 o 4 letras mayúsculas o dígitos."),
  foreignTaxId: z.string().max(40).nullable().optional(),
  foreignResidenceCode: z
    .string()
    .regex(/^[A-Z]{3}$/)
    .nullable()
    .optional(),
});
export type CustomerFiscalProfileInput = z.infer<typeof CustomerFiscalProfileInput>;

export const CustomerFiscalProfile = z.object({
  rfc: z.string(),
  legalName: z.string(),
  taxRegimeCode: z.string(),
  fiscalPostalCode: z.string(),
  cfdiUseCode: z.string(),
  foreignTaxId: z.string().nullable().optional(),
  foreignResidenceCode: z.string().nullable().optional(),
});
export type CustomerFiscalProfile = z.infer<typeof CustomerFiscalProfile>;

export const ProductFiscalProfileInput = z.strictObject({
  productServiceCode: z.string().regex(/^\d{8}$/),
  unitCode: z.string().regex(/^[A-Z0-9]{2,3}$/),
  taxObjectCode: z.enum(["01", "02", "03", "04", "05", "06", "07", "08"]),
  defaultVatRate: rate.nullable(),
  defaultIepsRate: rate.nullable(),
});
export type ProductFiscalProfileInput = z.infer<typeof ProductFiscalProfileInput>;

export const ProductFiscalProfile = z.object({
  productServiceCode: z.string(),
  unitCode: z.string(),
  taxObjectCode: z.string(),
  defaultVatRate: z.string().nullable(),
  defaultIepsRate: z.string().nullable(),
});
export type ProductFiscalProfile = z.infer<typeof ProductFiscalProfile>;

export const SatCatalogPage = z.object({
  items: z.array(z.object({ code: z.string(), description: z.string() })),
  hasMore: z.boolean(),
  source: z.object({ publishedAt: z.string().nullable().optional(), workbookVersion: z.string() }).nullable(),
});
export type SatCatalogPage = z.infer<typeof SatCatalogPage>;

export const FiscalDocument = z.object({
  id: z.string(),
  status: z.string(),
  fiscalUuid: z.string().nullable().optional(),
  errorMessage: z.string().nullable().optional(),
  xmlAvailable: z.boolean(),
  pdfAvailable: z.boolean(),
});
export type FiscalDocument = z.infer<typeof FiscalDocument>;

export const parseFiscalConfiguration = (value: unknown): FiscalConfiguration | null => parseRecord(FiscalConfiguration.nullable(), value);
export const parseCustomerFiscalProfile = (value: unknown): CustomerFiscalProfile | null =>
  parseRecord(CustomerFiscalProfile.nullable(), value);
export const parseProductFiscalProfile = (value: unknown): ProductFiscalProfile | null =>
  parseRecord(ProductFiscalProfile.nullable(), value);
export const parseSatCatalogPage = (value: unknown): SatCatalogPage => parseRecord(SatCatalogPage, value);
export const parseFiscalDocument = (value: unknown): FiscalDocument => parseRecord(FiscalDocument, value);
export const parseFiscalDocuments = (value: unknown): FiscalDocument[] => parseRecord(z.array(FiscalDocument), value);

export const validateFiscalConfigurationInput = (input: z.input<typeof FiscalConfigurationInput>) =>
  validateInput(FiscalConfigurationInput, input);
export const validateCustomerFiscalProfileInput = (input: z.input<typeof CustomerFiscalProfileInput>) =>
  validateInput(CustomerFiscalProfileInput, input);
export const validateProductFiscalProfileInput = (input: z.input<typeof ProductFiscalProfileInput>) =>
  validateInput(ProductFiscalProfileInput, input);
