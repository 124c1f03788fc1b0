// What the collection picker offers: active collections and those already
// chosen, found by a case-insensitive search in es-MX.
import type { StorefrontCollection } from "../../core/records/storefront";

export const UNKNOWN_COLLECTION = "Colección no disponible";

export function collectionName(collections: readonly StorefrontCollection[], id: string): string {
  return collections.find((collection) => collection.id === id)?.name ?? UNKNOWN_COLLECTION;
}

export interface CollectionChoice {
  id: string;
  label: string;
  checked: boolean;
  /** An inactive collection can be taken off but not newly chosen. */
  disabled: boolean;
}

export function collectionChoices(
  collections: readonly StorefrontCollection[],
  chosen: readonly string[],
  search: string,
): CollectionChoice[] {
  const wanted = search.trim().toLocaleLowerCase("es-MX");
  return collections
    .filter((collection) => collection.active || chosen.includes(collection.id))
    .filter((collection) => wanted === "" || collection.name.toLocaleLowerCase("es-MX").includes(wanted))
    .map((collection) => ({
      id: collection.id,
      label: collection.active ? collection.name : `${collection.name} (inactiva)`,
      checked: chosen.includes(collection.id),
      disabled: !collection.active && !chosen.includes(collection.id),
    }));
}
