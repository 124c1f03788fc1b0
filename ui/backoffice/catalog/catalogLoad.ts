// The reads and base writes of the catalog screen, as plain functions.
import type { ShellApiClient } from "../../core/modules/contract";
import type { Page } from "../../core/records/common";
import {
  parseInventoryMovements,
  parseInventoryRows,
  parseInventoryTotals,
  type InventoryMovement,
  type InventoryRow,
} from "../../core/records/inventory";
import type { Brand, Category, PriceList, Unit, Warehouse } from "../../core/records/masterData";
import type { Product, ProductSummary } from "../../core/records/products";
import {
  parseProductStorefront,
  parseStorefrontCollections,
  parseVariantVisibility,
  type ProductStorefront,
  type StorefrontCollection,
} from "../../core/records/storefront";
import { listQuery, mergedHistory, type ListFilters } from "./catalogRules";

export type CatalogApi = Pick<
  ShellApiClient,
  | "listProducts"
  | "getProduct"
  | "listCategories"
  | "listBrands"
  | "listUnits"
  | "listPriceLists"
  | "createUnit"
  | "createPriceList"
  | "listWarehouses"
  | "listInventoryTotals"
  | "listInventory"
  | "listInventoryMovements"
  | "adjustInventory"
  | "exportProducts"
  | "analyzeProductImport"
  | "confirmProductImport"
  | "getProductStorefront"
  | "setProductPublished"
  | "setProductCollections"
  | "getShopVariantVisibility"
  | "setShopVariantVisibility"
  | "listStorefrontCollections"
  | "createStorefrontCollection"
>;

export function loadPage(
  api: CatalogApi,
  organizationId: string,
  filters: ListFilters,
  cursor: string | null,
): Promise<Page<ProductSummary>> {
  return api.listProducts(organizationId, listQuery(filters, cursor));
}

export interface Reference {
  categories: Category[];
  brands: Brand[];
  units: Unit[];
  priceLists: PriceList[];
}

export const NO_REFERENCE: Reference = { categories: [], brands: [], units: [], priceLists: [] };

const orEmpty = async <T>(read: Promise<T[]>): Promise<T[]> => read.catch(() => []);

/** Categories, brands, units and price lists in parallel; one that fails reads as empty. */
export async function loadReference(api: CatalogApi, organizationId: string): Promise<Reference> {
  const [categories, brands, units, priceLists] = await Promise.all([
    orEmpty(api.listCategories(organizationId)),
    orEmpty(api.listBrands(organizationId)),
    orEmpty(api.listUnits(organizationId)),
    orEmpty(api.listPriceLists(organizationId)),
  ]);
  return { categories, brands, units, priceLists };
}

/** The branch's stock per variant; null (stock unknown, shown as "—") when it cannot be read. */
export async function loadTotals(api: CatalogApi, organizationId: string, branchId: string) {
  try {
    return parseInventoryTotals(await api.listInventoryTotals(organizationId, branchId)).data;
  } catch {
    return null;
  }
}

/** The active warehouses of the branch. */
export async function loadWarehouses(api: CatalogApi, organizationId: string, branchId: string): Promise<Warehouse[]> {
  const all = await orEmpty(api.listWarehouses(organizationId));
  return all.filter((warehouse) => warehouse.branchId === branchId && warehouse.status === "active");
}

export const hasActive = (records: readonly { status: string }[]) => records.some((record) => record.status === "active");

/** The editor needs one active unit and one active price list. */
export const baseReady = (reference: Reference) => hasActive(reference.units) && hasActive(reference.priceLists);

/** Creates, only where missing, the unit "PZA" and the default price list "RETAIL". */
export async function createBase(api: CatalogApi, organizationId: string, reference: Reference): Promise<void> {
  if (!hasActive(reference.units)) {
    await api.createUnit(organizationId, { code: "PZA", name: "Pieza", symbol: "pza", allowsFractionalQuantity: false });
  }
  if (!hasActive(reference.priceLists)) {
    await api.createPriceList(organizationId, { code: "RETAIL", name: "Menudeo", isDefault: true });
  }
}

export interface ShopState {
  storefront: ProductStorefront;
  collections: StorefrontCollection[];
  /** Per variant: published, or null when its state could not be read. */
  visibility: Record<string, boolean | null>;
}

export interface Detail {
  product: Product;
  /** Stock rows of every variant in the branch (tracked products, with view inventory). */
  rows: InventoryRow[];
  shop: ShopState | null;
}

export interface DetailNeeds {
  branchId: string;
  viewInventory: boolean;
  manageShop: boolean;
}

async function stockRows(api: CatalogApi, organizationId: string, product: Product, branchId: string): Promise<InventoryRow[]> {
  const pages = await Promise.all(
    product.variants.map((variant) => api.listInventory(organizationId, { branchId, variantId: variant.id, limit: 100 })),
  );
  return pages.flatMap((page) => parseInventoryRows(page.data));
}

export async function loadShop(api: CatalogApi, organizationId: string, product: Product): Promise<ShopState> {
  const [storefront, collections, states] = await Promise.all([
    api.getProductStorefront(organizationId, product.id).then(parseProductStorefront),
    api.listStorefrontCollections(organizationId).then(parseStorefrontCollections),
    Promise.all(
      product.variants.map((variant) =>
        api
          .getShopVariantVisibility(organizationId, variant.id)
          .then(parseVariantVisibility)
          .catch(() => null),
      ),
    ),
  ]);
  const visibility: Record<string, boolean | null> = {};
  product.variants.forEach((variant, index) => (visibility[variant.id] = states[index] ?? null));
  return { storefront, collections, visibility };
}

export async function loadDetail(api: CatalogApi, organizationId: string, productId: string, needs: DetailNeeds): Promise<Detail> {
  const product = await api.getProduct(organizationId, productId);
  const [rows, shop] = await Promise.all([
    needs.viewInventory && product.trackInventory ? stockRows(api, organizationId, product, needs.branchId) : Promise.resolve([]),
    needs.manageShop ? loadShop(api, organizationId, product).catch(() => null) : Promise.resolve(null),
  ]);
  return { product, rows, shop };
}

/** The latest movements of every variant, merged; a failure reads as none. */
export async function loadHistory(api: CatalogApi, organizationId: string, variantIds: readonly string[]): Promise<InventoryMovement[]> {
  try {
    const pages = await Promise.all(variantIds.map((variantId) => api.listInventoryMovements(organizationId, { variantId, limit: 20 })));
    return mergedHistory(pages.map((page) => parseInventoryMovements(page.data)));
  } catch {
    return [];
  }
}
