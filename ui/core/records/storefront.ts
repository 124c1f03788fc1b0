// A product's place in the web shop, as the catalog's detail reads it.
import { z } from "zod";
import { parseRecord } from "./common";

export const ProductStorefront = z.object({ published: z.boolean(), collectionIds: z.array(z.string()) });
export type ProductStorefront = z.infer<typeof ProductStorefront>;

export const StorefrontCollection = z.object({ id: z.string(), name: z.string(), active: z.boolean() });
export type StorefrontCollection = z.infer<typeof StorefrontCollection>;

export const VariantVisibility = z.object({ isPublished: z.boolean() });

export const parseProductStorefront = (value: unknown): ProductStorefront => parseRecord(ProductStorefront, value);
export const parseStorefrontCollections = (value: unknown): StorefrontCollection[] => parseRecord(z.array(StorefrontCollection), value);
export const parseVariantVisibility = (value: unknown): boolean => parseRecord(VariantVisibility, value).isPublished;
