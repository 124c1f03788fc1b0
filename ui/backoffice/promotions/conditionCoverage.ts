// Price coverage of a price-list condition: a sale priced by a list needs a
// price there for every product sold, so each selected product (every active
// variant of it) or variant must have one in each step's list before the rule
// may be saved.
import type { PriceList } from "../../core/records/masterData";
import type { Product, ProductVariant } from "../../core/records/products";
import type { TargetChoice } from "./promotionForm";
import { amountInputDisplay as moneyForm } from "../../core/decimal";

/** A product read for the check: the product, or "failed" when the read failed. */
export type ProductRead = Product | "failed";

export interface CoverageTarget extends TargetChoice {
  /** The product to read: the product itself, or the one behind a variant. */
  productId: string;
}

const DECIMAL = /^\d+(\.\d+)?$/;
const priceIn = (variant: ProductVariant, listId: string) =>
  variant.prices.find((p) => p.priceListId === listId && DECIMAL.test(p.amount))?.amount ?? null;
const activeVariants = (product: Product) => product.variants.filter((v) => v.status === "active");

/** The selected products and variants whose product is known (categories and brands are not checked). */
export function coverageTargets(targets: TargetChoice[], productOfVariant: ReadonlyMap<string, string>): CoverageTarget[] {
  return targets.flatMap((t) => {
    if (t.targetType === "product") return [{ ...t, productId: t.targetId }];
    const productId = t.targetType === "variant" ? productOfVariant.get(t.targetId) : undefined;
    return productId ? [{ ...t, productId }] : [];
  });
}

/** Products still to read for the check. */
export const productsToRead = (targets: CoverageTarget[], reads: ReadonlyMap<string, ProductRead>) => [
  ...new Set(targets.map((t) => t.productId).filter((id) => !reads.has(id))),
];

/** The variants of a target lacking a price in the list (empty when covered). */
function missingVariants(target: CoverageTarget, product: Product, listId: string): ProductVariant[] {
  const variants = target.targetType === "variant" ? product.variants.filter((v) => v.id === target.targetId) : activeVariants(product);
  return variants.filter((v) => priceIn(v, listId) === null);
}

export interface CoverageWarning {
  label: string;
  detail: string;
}

export interface Coverage {
  pending: boolean;
  failed: boolean;
  warnings: CoverageWarning[];
  /** Distinct targets with at least one warning. */
  targetsInNeed: number;
}

export function coverageOf(
  targets: CoverageTarget[],
  reads: ReadonlyMap<string, ProductRead>,
  listIds: string[],
  lists: PriceList[],
): Coverage {
  const pending = targets.some((t) => !reads.has(t.productId));
  const failed = targets.some((t) => reads.get(t.productId) === "failed");
  const warnings: CoverageWarning[] = [];
  const inNeed = new Set<string>();
  for (const target of targets) {
    const product = reads.get(target.productId);
    if (!product || product === "failed") continue;
    for (const listId of new Set(listIds)) {
      const list = lists.find((l) => l.id === listId);
      if (!list) continue;
      const missing = missingVariants(target, product, listId);
      if (missing.length === 0) continue;
      // Only a product with combinations names them; a simple product's lone variant has no title of its own.
      const titles = target.targetType === "product" && product.productType === "variant" ? missing.map((v) => v.title) : [];
      const named = titles.length ? ` (${titles.slice(0, 3).join(", ")}${titles.length > 3 ? ", …" : ""})` : "";
      warnings.push({ label: target.label, detail: `Falta precio de ${list.isDefault ? "venta" : "lista"} en «${list.name}»${named}.` });
      inNeed.add(`${target.targetType}:${target.targetId}`);
    }
  }
  return { pending, failed, warnings, targetsInNeed: inNeed.size };
}

/** The footer of one step of the price-list benefit. */
export function stepFooter(targets: CoverageTarget[], allTargets: number, reads: ReadonlyMap<string, ProductRead>, listId: string): string {
  const covered =
    targets.length > 0 &&
    targets.every((t) => {
      const product = reads.get(t.productId);
      return product !== undefined && product !== "failed" && missingVariants(t, product, listId).length === 0;
    });
  const single = allTargets === 1 && targets.length === 1 ? targets[0] : undefined;
  if (single && covered) {
    const product = reads.get(single.productId) as Product;
    const variant = single.targetType === "variant" ? product.variants.find((v) => v.id === single.targetId) : activeVariants(product)[0];
    const price = variant ? priceIn(variant, listId) : null;
    if (price) return `Precio configurado: $${moneyForm(price)} por pieza`;
  }
  if (covered) return "Las variantes activas tienen precio en esta lista.";
  if (single) return "Este producto aún no tiene precio en la lista elegida.";
  return "El precio de cada producto se toma de la lista elegida.";
}
