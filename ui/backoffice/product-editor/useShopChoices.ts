// The web shop's collections and the product's stored shop choice, read when the shop is on;
// a stored choice fills the form so that an unchanged one is not written again.
import { useEffect, useState, type Dispatch, type SetStateAction } from "react";
import type { ShellApiClient } from "../../core/modules/contract";
import { parseProductStorefront, parseStorefrontCollections, type StorefrontCollection } from "../../core/records/storefront";
import type { EditorForm } from "./editorForm";

export type ShopChoices =
  { collections: StorefrontCollection[]; stored: { published: boolean; collectionIds: string[] } | null } | "failed" | null;

export function useShopChoices(
  api: ShellApiClient,
  organizationId: string,
  productId: string | null,
  enabled: boolean,
  setForm: Dispatch<SetStateAction<EditorForm>>,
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
        if (storefront) setForm((current) => ({ ...current, published: storefront.published, collectionIds: storefront.collectionIds }));
      },
      () => live && setShop("failed"),
    );
    return () => {
      live = false;
    };
  }, [api, organizationId, productId, enabled, setForm]);
  const addCollection = (made: StorefrontCollection) =>
    setShop((current) => (current && current !== "failed" ? { ...current, collections: [...current.collections, made] } : current));
  return { shop, addCollection };
}
