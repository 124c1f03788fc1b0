// The organization's business profile: business type, features, navigation
// and the words the interface uses. Every part of the reply is strict.
import { z } from "zod";
import { Identifier, parseRecord, PositiveInteger, Timestamp, validateInput } from "./common";

export const BUSINESS_TYPES = [
  "general_retail",
  "fashion",
  "grocery",
  "pharmacy",
  "hardware",
  "electronics",
  "beauty",
  "barber",
  "dental",
  "healthcare_services",
  "restaurant_cafe",
  "professional_services",
  "custom",
] as const;
export const BusinessType = z.enum(BUSINESS_TYPES);
export type BusinessType = z.infer<typeof BusinessType>;

export const SERVICE_BUSINESS_TYPES: readonly BusinessType[] = [
  "beauty",
  "barber",
  "dental",
  "healthcare_services",
  "professional_services",
];
export const DIRECT_NAVIGATION_TYPES: readonly BusinessType[] = ["general_retail", "fashion"];

export const FEATURE_KEYS = [
  "pos",
  "products",
  "pricing_rules",
  "promotions",
  "inventory",
  "advanced_inventory",
  "labels",
  "customers",
  "customer_credit",
  "loyalty",
  "suppliers",
  "purchases",
  "payables",
  "cash",
  "reports",
  "appointments",
  "layaway",
  "gift_cards",
  "quotations",
  "expenses",
  "commissions",
  "shop",
  "hardware_devices",
  "mexico_fiscal",
] as const;
export const FeatureKey = z.enum(FEATURE_KEYS);
export type FeatureKey = z.infer<typeof FeatureKey>;

const PLAIN_WORD = /^[\p{L}\p{N} .,'&/()-]+$/u;

const TerminologyWord = z
  .string()
  .trim()
  .min(1, "Escribe entre 1 y 40 caracteres.")
  .max(40, "Escribe entre 1 y 40 caracteres.")
  .regex(PLAIN_WORD, "Usa texto simple, sin HTML.");

const terminologyShape = {
  customerSingular: TerminologyWord,
  customerPlural: TerminologyWord,
  serviceSingular: TerminologyWord,
  servicePlural: TerminologyWord,
  saleSingular: TerminologyWord,
  salePlural: TerminologyWord,
  appointmentPlural: TerminologyWord,
  providerSingular: TerminologyWord,
};

export const Terminology = z.strictObject(terminologyShape);
export type Terminology = z.infer<typeof Terminology>;
export const TerminologyOverrides = Terminology.partial();
export type TerminologyOverrides = z.infer<typeof TerminologyOverrides>;

export const FeatureOverride = z.strictObject({
  featureKey: FeatureKey,
  enabled: z.boolean(),
  order: z.number().int().min(0).max(999).nullable(),
});
export type FeatureOverride = z.infer<typeof FeatureOverride>;

export const NavigationItem = z.strictObject({
  id: z.string(),
  featureKey: FeatureKey,
  label: z.string(),
  requiredPermission: z.string(),
  order: z.number().int(),
});
export type NavigationItem = z.infer<typeof NavigationItem>;

export const FeatureDescriptor = z.strictObject({
  key: FeatureKey,
  label: z.string(),
  description: z.string(),
  implemented: z.boolean(),
});
export type FeatureDescriptor = z.infer<typeof FeatureDescriptor>;

export const ProfilePreset = z.strictObject({
  key: BusinessType,
  version: PositiveInteger,
  label: z.string(),
  description: z.string(),
  recommendedFeatures: z.array(FeatureKey),
  terminology: Terminology,
});
export type ProfilePreset = z.infer<typeof ProfilePreset>;

export const BusinessProfile = z.strictObject({
  organizationId: Identifier,
  profileKey: BusinessType,
  profileVersion: PositiveInteger,
  logoUrl: z.string().nullable(),
  enabledFeatures: z.array(FeatureKey),
  overrides: z.array(FeatureOverride),
  terminology: Terminology,
  terminologyOverrides: TerminologyOverrides,
  navigation: z.array(NavigationItem),
  featureRegistry: z.array(FeatureDescriptor),
  presets: z.array(ProfilePreset),
  updatedAt: Timestamp.nullable(),
});
export type BusinessProfile = z.infer<typeof BusinessProfile>;

export const BusinessProfileInput = z.strictObject({
  profileKey: BusinessType,
  resetToPreset: z.boolean().optional(),
  logoUrl: z.string().nullable().optional(),
  featureOverrides: z
    .array(FeatureOverride)
    .max(50)
    .refine((list) => new Set(list.map((item) => item.featureKey)).size === list.length, "No repitas módulos.")
    .optional(),
  terminologyOverrides: TerminologyOverrides.optional(),
});
export type BusinessProfileInput = z.infer<typeof BusinessProfileInput>;

export const parseTerminology = (value: unknown): Terminology => parseRecord(Terminology, value);
export const parseFeatureOverride = (value: unknown): FeatureOverride => parseRecord(FeatureOverride, value);
export const parseNavigationItem = (value: unknown): NavigationItem => parseRecord(NavigationItem, value);
export const parseFeatureDescriptor = (value: unknown): FeatureDescriptor => parseRecord(FeatureDescriptor, value);
export const parseProfilePreset = (value: unknown): ProfilePreset => parseRecord(ProfilePreset, value);
export const parseBusinessProfile = (value: unknown): BusinessProfile => parseRecord(BusinessProfile, value);
export const validateBusinessProfileInput = (input: z.input<typeof BusinessProfileInput>): BusinessProfileInput =>
  validateInput(BusinessProfileInput, input);
