// Options for a kit's components: every active variant of the active
// products that are not services. The reads are the list's first 100 active
// products and each one's detail, in parallel; the caller loads them when a
// kit is being composed, never while the catalog list waits.
import type { Product } from "../../core/records/products";
import type { CatalogApi } from "./catalogLoad";

export const KIT_PRODUCT_LIMIT = 100;

export interface KitOption {
  variantId: string;
  label: string;
}

export interface KitOptions {
  options: KitOption[];
  /** More active products exist than the 100 read: some components are not offered. */
  capped: boolean;
}

export function optionsOf(products: readonly Product[]): KitOption[] {
  return products
    .filter((product) => product.catalogKind !== "service")
    .flatMap((product) =>
      product.variants
        .filter((variant) => variant.status === "active")
        .map((variant) => ({
          variantId: variant.id,
          label: `${product.name} · ${variant.title}${product.catalogKind === "bundle" ? " · kit" : ""}`,
        })),
    );
}

export async function loadKitOptions(api: Pick<CatalogApi, "listProducts" | "getProduct">, organizationId: string): Promise<KitOptions> {
  const page = await api.listProducts(organizationId, { status: "active", limit: KIT_PRODUCT_LIMIT });
  // A product that cannot be read is left out rather than failing every option.
  const products = await Promise.all(page.data.map((row) => api.getProduct(organizationId, row.id).catch(() => null)));
  return { options: optionsOf(products.filter((product): product is Product => product !== null)), capped: page.nextCursor !== null };
}
