// The web shop's collections and the product's stored shop choice, read when the shop is on;
// a stored choice fills the form so that an unchanged one is not written again.
import { useEffect, useState, type Dispatch, type MutableRefObject, type SetStateAction } from "react";
import type { ShellApiClient } from "../../core/modules/contract";
import { parseProductStorefront, parseStorefrontCollections, type StorefrontCollection } from "../../core/records/storefront";
import type { EditorForm } from "./editorForm";

export interface StoredShopChoice {
  published: boolean;
  collectionIds: string[];
}

export type ShopChoices = { collections: StorefrontCollection[]; stored: StoredShopChoice | null } | "failed" | null;

/** The form with the stored shop choice laid over it, once that choice is known. */
export const withShopChoice = (form: EditorForm, stored: StoredShopChoice | null): EditorForm =>
  stored ? { ...form, published: stored.published, collectionIds: stored.collectionIds } : form;

export function useShopChoices(
  api: ShellApiClient,
  organizationId: string,
  productId: string | null,
  enabled: boolean,
  setForm: Dispatch<SetStateAction<EditorForm>>,
  /** Where the stored choice is kept for a product that loads after it. */
  storedChoice: MutableRefObject<StoredShopChoice | null>,
) {
  const [shop, setShop] = useState<ShopChoices>(null);
  useEffect(() => {
    if (!enabled) return;
    let live = true;
    Promise.all([
      api.listStorefrontCollections(organizationId).then(parseStorefrontCollections),
      productId ? api.getProductStorefront(organizationId, productId).then(parseProductStorefront) : Promise.resolve(null),
    ]).then(
      ([collections, storefront]) => {
        if (!live) return;
        setShop({ collections, stored: storefront });
        storedChoice.current = storefront;
        setForm((current) => withShopChoice(current, storefront));
      },
      () => live && setShop("failed"),
    );
    return () => {
      live = false;
    };
  }, [api, organizationId, productId, enabled, setForm, storedChoice]);
  const addCollection = (made: StorefrontCollection) =>
    setShop((current) => (current && current !== "failed" ? { ...current, collections: [...current.collections, made] } : current));
  return { shop, addCollection };
}
