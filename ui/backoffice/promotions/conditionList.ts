// The advanced conditions listed on "Mayoreo y precios": the automatic price
// rules and, for who may see discounts, the discount promotions with exactly
// one minimum; each as the line the list shows.
import type { ShellApiClient } from "../../core/modules/contract";
import type { AutomaticPriceRule, Promotion } from "../../core/records/promotions";
import { amountInputDisplay as moneyForm } from "../../core/decimal";
import { shortForm } from "./ruleSteps";

export type ConditionListApi = Pick<ShellApiClient, "listAutomaticPriceRules" | "listPromotions">;

export interface Conditions {
  rules: AutomaticPriceRule[];
  discounts: Promotion[];
}

/** A discount the advanced dialog can edit: percentage or fixed, with exactly one of the two minimums. */
export const isDiscountCondition = (p: Promotion) =>
  (p.type === "percentage_discount" || p.type === "fixed_discount") && (p.minimumQuantity === null) !== (p.minimumAmount === null);

export async function loadConditions(
  api: ConditionListApi,
  organizationId: string,
  search: string,
  viewDiscounts: boolean,
): Promise<Conditions> {
  const filter = search.trim() ? { search: search.trim() } : {};
  const [rules, promotions] = await Promise.all([
    api.listAutomaticPriceRules(organizationId, filter),
    viewDiscounts ? api.listPromotions(organizationId, filter) : Promise.resolve({ data: [] }),
  ]);
  return { rules: rules.data, discounts: promotions.data.filter(isDiscountCondition) };
}

const targetNames = (targets: { targetName: string }[]) => targets.map((t) => t.targetName).join(", ");

export function ruleLine(rule: AutomaticPriceRule): string {
  const from =
    rule.conditionType === "minimum_quantity"
      ? `Desde ${shortForm(rule.threshold)} piezas${rule.quantityMode === "base" ? " (los paquetes cuentan por su contenido)" : ""}`
      : `Desde $${moneyForm(rule.threshold)} de compra`;
  return `${from} · ${targetNames(rule.targets)}`;
}

export function discountLine(p: Promotion): string {
  const from = p.minimumQuantity
    ? `Desde ${shortForm(p.minimumQuantity)} piezas elegibles`
    : `Compra elegible desde $${moneyForm(p.minimumAmount ?? "0")}`;
  const benefit =
    p.type === "percentage_discount"
      ? `${shortForm(p.percentageOff ?? "0")}% de descuento`
      : `$${moneyForm(p.fixedAmount ?? "0")} de descuento una sola vez sobre el total elegible`;
  return `${from} · ${benefit}`;
}
