// Kit parts: the active physical products' variants, read when a kit is being composed.
import { useEffect, useState } from "react";
import type { ShellApiClient } from "../../core/modules/contract";
import type { Product } from "../../core/records/products";

export interface KitOption {
  variantId: string;
  label: string;
}

export function useKitOptions(api: ShellApiClient, organizationId: string, productId: string | null, composing: boolean): KitOption[] {
  const [kitOptions, setKitOptions] = useState<KitOption[]>([]);
  const wantsKit = composing && kitOptions.length === 0;
  useEffect(() => {
    if (!wantsKit) return;
    let live = true;
    void api
      .listProducts(organizationId, { status: "active", limit: 100 })
      .then((page) =>
        Promise.all(
          page.data
            .filter((row) => row.catalogKind === "stocked_product")
            .map((row) => api.getProduct(organizationId, row.id).catch(() => null)),
        ),
      )
      .then((products) => {
        if (!live) return;
        const options = products
          .filter((product): product is Product => product !== null && product.id !== productId)
          .flatMap((product) =>
            product.variants
              .filter((variant) => variant.status === "active")
              .map((variant) => ({
                variantId: variant.id,
                label: variant.title === "Default" ? product.name : `${product.name} · ${variant.title}`,
              })),
          );
        setKitOptions(options);
      });
    return () => {
      live = false;
    };
  }, [wantsKit, api, organizationId, productId]);
  return kitOptions;
}
