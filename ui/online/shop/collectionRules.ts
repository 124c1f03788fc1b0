// Pure rules of "Colecciones web": the line under each name and the bodies sent.
import type { StorefrontCollection } from "../../core/records/storefront";

export const COLLECTION_NAME_MAX = 160;
export const COLLECTION_DESCRIPTION_MAX = 2000;

/** "<description> · Activa", or only "Activa"/"Inactiva" without a description. */
export function collectionSummary(collection: StorefrontCollection): string {
  const state = collection.active ? "Activa" : "Inactiva";
  return collection.description ? `${collection.description} · ${state}` : state;
}

export const nameIsUsable = (name: string): boolean => name.trim() !== "";

export function createBody(name: string, description: string) {
  const text = description.trim();
  return { name: name.trim(), description: text === "" ? null : text };
}

/** The whole collection with one change, as the service takes an update. */
export function updateBody(collection: StorefrontCollection, change: { name?: string; active?: boolean }) {
  return {
    name: (change.name ?? collection.name).trim(),
    description: collection.description ?? null,
    active: change.active ?? collection.active,
    sortOrder: collection.sortOrder ?? 0,
  };
}
