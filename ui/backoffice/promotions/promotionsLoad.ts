// The reads of the promotions screen, as plain functions.
import type { ShellApiClient } from "../../core/modules/contract";
import type { Promotion } from "../../core/records/promotions";
import { productAndVariant } from "../../core/records/variantName";
import type { TargetChoice } from "./promotionForm";

export type PromotionsApi = Pick<
  ShellApiClient,
  "listPromotions" | "createPromotion" | "updatePromotion" | "listProducts" | "getProduct" | "listCategories" | "listBrands"
>;

export interface PromotionFilters {
  search: string;
  status: string;
  type: string;
}

export const NO_FILTERS: PromotionFilters = { search: "", status: "", type: "" };

export interface TargetOptions {
  product: TargetChoice[];
  variant: TargetChoice[];
  category: TargetChoice[];
  brand: TargetChoice[];
}

export async function loadPromotions(api: PromotionsApi, organizationId: string, filters: PromotionFilters): Promise<Promotion[]> {
  const search = filters.search.trim();
  const reply = await api.listPromotions(organizationId, {
    search: search || undefined,
    status: filters.status || undefined,
    type: filters.type || undefined,
  });
  return reply.data;
}

/** The listed products, every variant of them, and all categories and brands. */
export async function loadTargetOptions(api: PromotionsApi, organizationId: string): Promise<TargetOptions> {
  const [page, categories, brands] = await Promise.all([
    api.listProducts(organizationId, { limit: 100 }),
    api.listCategories(organizationId),
    api.listBrands(organizationId),
  ]);
  const products = await Promise.all(page.data.map((p) => api.getProduct(organizationId, p.id)));
  return {
    product: page.data.map((p) => ({ targetType: "product", targetId: p.id, label: p.name })),
    variant: products.flatMap((p) =>
      p.variants.map((v) => ({ targetType: "variant" as const, targetId: v.id, label: productAndVariant(p.name, v.title) })),
    ),
    category: categories.map((c) => ({ targetType: "category", targetId: c.id, label: c.name })),
    brand: brands.map((b) => ({ targetType: "brand", targetId: b.id, label: b.name })),
  };
}
