// The web shop: a product's place in it as the catalog's detail reads it, the collections to
// choose from, and the shop's settings with the service's report of its state.
import { z } from "zod";
import { parseRecord } from "./common";

export const ProductStorefront = z.object({ published: z.boolean(), collectionIds: z.array(z.string()) });
export type ProductStorefront = z.infer<typeof ProductStorefront>;

export const StorefrontCollection = z.object({
  id: z.string(),
  name: z.string(),
  active: z.boolean(),
  // Read by the collections tab; the catalog's pickers need only the three above.
  description: z.string().nullable().optional(),
  sortOrder: z.number().optional(),
});
export type StorefrontCollection = z.infer<typeof StorefrontCollection>;

export const VariantVisibility = z.object({ isPublished: z.boolean() });

export const ShopSettings = z.object({
  enabled: z.boolean(),
  publicName: z.string(),
  slug: z.string(),
  branchId: z.string(),
  priceListId: z.string(),
  email: z.string().nullable(),
  phone: z.string().nullable(),
  pickupEnabled: z.boolean(),
  deliveryEnabled: z.boolean(),
  paymentProvider: z.string(),
});
export type ShopSettings = z.infer<typeof ShopSettings>;

const Choice = z.object({ id: z.string(), name: z.string() });
export type ShopChoice = z.infer<typeof Choice>;

export const ShopConfiguration = z.object({
  settings: ShopSettings.nullable(),
  branches: z.array(Choice),
  priceLists: z.array(Choice),
  currency: z.string(),
  publicSiteActive: z.boolean(),
  hasShop: z.boolean(),
  issues: z.array(z.string()),
});
export type ShopConfiguration = z.infer<typeof ShopConfiguration>;

export const parseProductStorefront = (value: unknown): ProductStorefront => parseRecord(ProductStorefront, value);
export const parseStorefrontCollections = (value: unknown): StorefrontCollection[] => parseRecord(z.array(StorefrontCollection), value);
export const parseStorefrontCollection = (value: unknown): StorefrontCollection => parseRecord(StorefrontCollection, value);
export const parseShopConfiguration = (value: unknown): ShopConfiguration => parseRecord(ShopConfiguration, value);
export const parseVariantVisibility = (value: unknown): boolean => parseRecord(VariantVisibility, value).isPublished;
