// The reads of the purchases screen, as plain functions.
import type { ShellApiClient } from "../../core/modules/contract";
import type { Register, Warehouse } from "../../core/records/masterData";
import type { Product, ProductPresentation } from "../../core/records/products";
import { parseRecord } from "../../core/records/common";
import { VariantCost, type PurchaseDetail, type PurchaseSummary, type SupplierSummary } from "../../core/records/purchases";
import { productAndVariant } from "../../core/records/variantName";

export type PurchasesApi = Pick<
  ShellApiClient,
  | "listSuppliers"
  | "getSupplier"
  | "createSupplier"
  | "updateSupplier"
  | "listPurchases"
  | "getPurchase"
  | "createPurchase"
  | "receivePurchase"
  | "payPurchase"
  | "getVariantCost"
  | "listWarehouses"
  | "listRegisters"
  | "listProducts"
  | "getProduct"
>;

export interface PurchasableOption {
  variantId: string;
  label: string;
  tracksLots: boolean;
  /** Active packs enabled for purchase. */
  presentations: ProductPresentation[];
}

export interface PurchasesData {
  suppliers: SupplierSummary[];
  purchases: PurchaseSummary[];
  warehouses: Warehouse[];
  registers: Register[];
}

const PAGE = 100;

/**
 * Every purchase, page after page: the payables are drawn from these rows, so
 * an older purchase with an amount due must not fall off a first page.
 */
export async function loadAllPurchases(api: PurchasesApi, organizationId: string): Promise<PurchaseSummary[]> {
  const rows: PurchaseSummary[] = [];
  let cursor: string | undefined;
  const seen = new Set<string>();
  for (;;) {
    const page = await api.listPurchases(organizationId, { limit: PAGE, cursor });
    rows.push(...page.data);
    const next = page.nextCursor ?? undefined;
    // A cursor that repeats would never end the walk.
    if (!next || seen.has(next)) return rows;
    seen.add(next);
    cursor = next;
  }
}

/** The stocked variants that can be bought: active, of active products that keep inventory. */
export function purchasableOptions(products: readonly Product[]): PurchasableOption[] {
  return products
    .filter((p) => p.catalogKind === "stocked_product" && p.trackInventory)
    .flatMap((p) =>
      p.variants
        .filter((v) => v.status === "active")
        .map((v) => ({
          variantId: v.id,
          label: productAndVariant(p.name, v.title),
          tracksLots: v.trackLots,
          presentations: v.presentations.filter((pr) => pr.status === "active" && pr.purchaseEnabled),
        })),
    );
}

/** The lists, read again after every write. */
export async function loadPurchasesData(
  api: PurchasesApi,
  organizationId: string,
  branchId: string,
  supplierSearch: string | null,
): Promise<PurchasesData> {
  const search = supplierSearch?.trim() || undefined;
  const [suppliers, purchases, warehouses, registers] = await Promise.all([
    api.listSuppliers(organizationId, { limit: 100, search }),
    loadAllPurchases(api, organizationId),
    api.listWarehouses(organizationId),
    api.listRegisters(organizationId),
  ]);
  return {
    suppliers: suppliers.data,
    purchases,
    warehouses: warehouses.filter((w) => w.status === "active" && w.branchId === branchId),
    registers: registers.filter((r) => r.status === "active" && r.branchId === branchId),
  };
}

/** What can be bought: every listed product read whole, in parallel (on entry and "Actualizar" only, not after each write). */
export async function loadPurchasable(api: PurchasesApi, organizationId: string): Promise<PurchasableOption[]> {
  const products = await api.listProducts(organizationId, { status: "active", limit: 100 });
  return purchasableOptions(await Promise.all(products.data.map((p) => api.getProduct(organizationId, p.id))));
}

/** The purchase and, with view costs, each line's current cost (a missing one reads 0). */
export async function loadPurchase(
  api: PurchasesApi,
  organizationId: string,
  purchaseId: string,
  viewCosts: boolean,
): Promise<{ purchase: PurchaseDetail; costs: Record<string, VariantCost> }> {
  const purchase = await api.getPurchase(organizationId, purchaseId);
  return { purchase, costs: viewCosts ? await loadCosts(api, organizationId, purchase) : {} };
}

export async function loadCosts(api: PurchasesApi, organizationId: string, purchase: PurchaseDetail): Promise<Record<string, VariantCost>> {
  const ids = [...new Set(purchase.lines.map((l) => l.variantId))];
  const costs = await Promise.all(
    ids.map((id) =>
      api
        .getVariantCost(organizationId, id)
        .then((reply) => parseRecord(VariantCost, reply))
        .catch((): VariantCost => ({ variantId: id, lastCost: "0", averageCost: "0" })),
    ),
  );
  return Object.fromEntries(costs.map((c) => [c.variantId, c]));
}
