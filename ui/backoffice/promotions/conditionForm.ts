// The advanced-condition dialog's form: its start from a rule, a discount or
// a product, the changes the dialog makes (one reducer), what blocks saving,
// the bodies it sends and the summary texts. Amounts in the examples are
// computed in ten-thousandths, never in floating point.
import { parseTenThousandths } from "../../core/decimal";
import type { PriceList } from "../../core/records/masterData";
import type { AutomaticPriceRule, PriceTargetType, Promotion, PromotionInput } from "../../core/records/promotions";
import type { TargetChoice } from "./promotionForm";
import { shortForm, type RuleStepBase } from "./ruleSteps";

export type Benefit = "price_list" | "percentage_discount" | "fixed_discount";
export type ConditionType = "minimum_quantity" | "minimum_amount";

export interface ConditionStep {
  threshold: string;
  priceListId: string;
}

export interface ConditionForm {
  name: string;
  benefit: Benefit;
  discountValue: string;
  condition: ConditionType;
  quantityMode: "entered" | "base";
  targets: TargetChoice[];
  steps: ConditionStep[];
  priority: string;
}

export type EditedCondition = { kind: "rule"; rule: AutomaticPriceRule } | { kind: "discount"; promotion: Promotion } | null;

export interface ConditionPermissions {
  manageRules: boolean;
  manageDiscounts: boolean;
  manageLists: boolean;
}

export const MAX_TARGETS = 500;
export const ADVANCED_TARGET_LABELS: Record<PriceTargetType, string> = {
  product: "Producto",
  variant: "Color o talla",
  category: "Categoría",
  brand: "Marca",
};

const activeLists = (lists: PriceList[]) => lists.filter((list) => list.status === "active");

/** The list a new step starts with: the first active one that is not the default, else the first active one. */
export function firstWholesaleList(lists: PriceList[]): string {
  const active = activeLists(lists);
  return (active.find((list) => !list.isDefault) ?? active[0])?.id ?? "";
}

const targetsOf = (targets: AutomaticPriceRule["targets"]): TargetChoice[] =>
  targets.map((t) => ({ targetType: t.targetType, targetId: t.targetId, label: t.targetName }));

export function initialConditionForm(
  edited: EditedCondition,
  can: ConditionPermissions,
  lists: PriceList[],
  product: TargetChoice | null,
): ConditionForm {
  const rule = edited?.kind === "rule" ? edited.rule : null;
  const discount = edited?.kind === "discount" ? edited.promotion : null;
  const benefit: Benefit =
    discount?.type === "fixed_discount" ? "fixed_discount" : discount || !can.manageRules ? "percentage_discount" : "price_list";
  const value = discount?.type === "fixed_discount" ? discount.fixedAmount : discount?.percentageOff;
  const minimum = rule?.threshold ?? discount?.minimumQuantity ?? discount?.minimumAmount ?? null;
  return {
    name: rule?.name ?? discount?.name ?? "",
    benefit,
    discountValue: value ? shortForm(value) : "10",
    condition: rule?.conditionType ?? (discount?.minimumAmount ? "minimum_amount" : "minimum_quantity"),
    quantityMode: rule?.quantityMode ?? "entered",
    targets: rule ? targetsOf(rule.targets) : discount ? targetsOf(discount.targets) : product ? [product] : [],
    steps: [{ threshold: minimum ? shortForm(minimum) : "4", priceListId: rule?.priceListId ?? firstWholesaleList(lists) }],
    priority: String(rule?.priority ?? discount?.priority ?? 0),
  };
}

export type ConditionAction =
  | { type: "set"; change: Partial<Pick<ConditionForm, "name" | "discountValue" | "condition" | "quantityMode" | "priority">> }
  | { type: "benefit"; benefit: Benefit }
  | { type: "step"; index: number; change: Partial<ConditionStep> }
  | { type: "addStep"; priceListId: string }
  | { type: "removeStep"; index: number }
  | { type: "toggleTarget"; choice: TargetChoice }
  | { type: "addTargets"; choices: TargetChoice[] }
  | { type: "listCreated"; priceListId: string };

const sameTarget = (a: TargetChoice, b: TargetChoice) => a.targetType === b.targetType && a.targetId === b.targetId;

export function conditionReducer(form: ConditionForm, action: ConditionAction): ConditionForm {
  switch (action.type) {
    case "set":
      return { ...form, ...action.change };
    case "benefit":
      // Another benefit starts again from the first step alone.
      return { ...form, benefit: action.benefit, steps: form.steps.slice(0, 1) };
    case "step":
      return { ...form, steps: form.steps.map((step, i) => (i === action.index ? { ...step, ...action.change } : step)) };
    case "addStep":
      return { ...form, steps: [...form.steps, { threshold: "", priceListId: action.priceListId }] };
    case "removeStep":
      return action.index === 0 ? form : { ...form, steps: form.steps.filter((_, i) => i !== action.index) };
    case "toggleTarget": {
      const chosen = form.targets.some((t) => sameTarget(t, action.choice));
      if (chosen) return { ...form, targets: form.targets.filter((t) => !sameTarget(t, action.choice)) };
      return form.targets.length >= MAX_TARGETS ? form : { ...form, targets: [...form.targets, action.choice] };
    }
    case "addTargets": {
      const fresh = action.choices.filter((c) => !form.targets.some((t) => sameTarget(t, c)));
      return form.targets.length + fresh.length > MAX_TARGETS ? form : { ...form, targets: [...form.targets, ...fresh] };
    }
    case "listCreated":
      return { ...form, steps: form.steps.map((step, i) => (i === 0 ? { ...step, priceListId: action.priceListId } : step)) };
  }
}

const THRESHOLD = /^(0|[1-9]\d{0,13})(\.\d{1,4})?$/;
const PRIORITY = /^-?\d{1,6}$/;

/** A positive decimal with up to four decimals. */
export const isPositiveDecimal = (text: string) => THRESHOLD.test(text.trim()) && parseTenThousandths(text) > 0n;

export const nameLimit = (form: ConditionForm) => (form.benefit === "price_list" && form.steps.length > 1 ? 125 : 160);

/** The inline message under the minimum of a discount, or null. */
export function minimumProblem(form: ConditionForm): string | null {
  if (isPositiveDecimal(form.steps[0]?.threshold ?? "")) return null;
  return form.condition === "minimum_quantity" ? "Ingresa una cantidad mínima mayor a 0." : "Ingresa una compra mínima mayor a $0.";
}

/** The inline message under the discount's value, or null. */
export function discountProblem(form: ConditionForm): string | null {
  const valid = isPositiveDecimal(form.discountValue);
  if (form.benefit === "percentage_discount")
    return valid && parseTenThousandths(form.discountValue) <= 1_000_000n ? null : "El descuento debe ser mayor a 0% y máximo 100%.";
  return valid ? null : "Ingresa un descuento mayor a $0.";
}

export interface SaveGate {
  /** A product read for the price coverage is still running. */
  coveragePending: boolean;
  /** Some selected product lacks a price in a chosen list (or could not be checked). */
  coverageBlocked: boolean;
}

/** Whether the save button may be pressed. */
export function canSaveCondition(form: ConditionForm, can: ConditionPermissions, lists: PriceList[], gate: SaveGate): boolean {
  const name = form.name.trim();
  if (name === "" || name.length > nameLimit(form)) return false;
  if (form.targets.length < 1 || form.targets.length > MAX_TARGETS) return false;
  if (!PRIORITY.test(form.priority.trim()) || Math.abs(Number(form.priority.trim())) > 100000) return false;
  if (!form.steps.every((step) => isPositiveDecimal(step.threshold))) return false;
  if (form.benefit === "price_list") {
    const active = new Set(activeLists(lists).map((list) => list.id));
    if (!can.manageRules || gate.coveragePending || gate.coverageBlocked) return false;
    return form.steps.every((step) => active.has(step.priceListId));
  }
  return can.manageDiscounts && discountProblem(form) === null;
}

/** Checked when saving: thresholds equal in short form ("4" and "4.0") are one step. */
export function repeatedStepProblem(form: ConditionForm): string | null {
  const seen = new Set(form.steps.map((s) => shortForm(s.threshold)));
  return seen.size === form.steps.length ? null : "Cada escalón necesita un mínimo distinto.";
}

const bareTargets = (form: ConditionForm) => form.targets.map(({ targetType, targetId }) => ({ targetType, targetId }));

/** A discount condition as a promotion; what the dialog does not edit is kept from the edited discount. */
export function discountBody(form: ConditionForm, edited: Promotion | null): PromotionInput {
  const minimum = shortForm(form.steps[0]?.threshold ?? "");
  const value = shortForm(form.discountValue);
  const percentage = form.benefit === "percentage_discount";
  return {
    name: form.name.trim(),
    description: edited?.description ?? null,
    status: edited?.status ?? "active",
    stackable: edited?.stackable ?? false,
    startsAt: edited?.startsAt ?? null,
    endsAt: edited?.endsAt ?? null,
    type: percentage ? "percentage_discount" : "fixed_discount",
    priority: Number(form.priority.trim()),
    minimumQuantity: form.condition === "minimum_quantity" ? minimum : null,
    minimumAmount: form.condition === "minimum_amount" ? minimum : null,
    percentageOff: percentage ? value : null,
    fixedAmount: percentage ? null : value,
    targets: bareTargets(form),
  };
}

/** What every step of a price-list condition shares. */
export function ruleBase(form: ConditionForm, edited: AutomaticPriceRule | null): RuleStepBase {
  return {
    name: form.name,
    status: edited?.status ?? "active",
    conditionType: form.condition,
    quantityMode: form.quantityMode,
    priority: Number(form.priority.trim()),
    targets: bareTargets(form),
  };
}

export function submitLabel(busy: boolean, editing: boolean, form: ConditionForm): string {
  if (busy) return "Guardando…";
  if (editing) return "Guardar cambios";
  return form.benefit === "price_list" && form.steps.length > 1 ? "Guardar escalones" : "Guardar regla";
}

const SCALE = 10_000n;

/** Ten-thousandths as "$2,500.00": half up to cents, comma thousands. */
export function exampleMoney(value: bigint): string {
  const cents = (value + 50n) / 100n;
  const whole = (cents / 100n).toString().replace(/\B(?=(\d{3})+(?!\d))/g, ",");
  return `$${whole}.${(cents % 100n).toString().padStart(2, "0")}`;
}

/** "Ejemplo: …" of a discount with a valid value, or null. */
export function discountExample(form: ConditionForm): string | null {
  if (form.benefit === "price_list" || discountProblem(form) !== null) return null;
  const threshold = form.steps[0]?.threshold ?? "";
  const subtotal = form.condition === "minimum_amount" && isPositiveDecimal(threshold) ? parseTenThousandths(threshold) : 2500n * SCALE;
  const value = parseTenThousandths(form.discountValue);
  const discount =
    form.benefit === "percentage_discount" ? (subtotal * value + 500_000n) / 1_000_000n : value > subtotal ? subtotal : value;
  return `Ejemplo: subtotal elegible ${exampleMoney(subtotal)} · descuento ${exampleMoney(discount)} · total elegible ${exampleMoney(subtotal - discount)}`;
}

/** The summary lines under the form. */
export function conditionSummary(form: ConditionForm, lists: PriceList[]): string[] {
  const lines = [`${form.targets.length} productos seleccionados`];
  const first = form.steps[0]?.threshold.trim() ?? "";
  if (form.benefit === "price_list") {
    const unit = form.condition === "minimum_quantity" ? "piezas" : "de importe";
    for (const step of form.steps) {
      const threshold = step.threshold.trim() === "" ? "…" : shortForm(step.threshold);
      const list = lists.find((l) => l.id === step.priceListId)?.name ?? "por elegir";
      lines.push(`A partir de ${threshold} ${unit} → precio por pieza de la lista ${list}`);
    }
    return lines;
  }
  const min = first === "" ? "…" : shortForm(first);
  lines.push(form.condition === "minimum_quantity" ? `${min} o más piezas elegibles` : `Compra elegible de $${min} o más`);
  const value = shortForm(form.discountValue);
  lines.push(form.benefit === "percentage_discount" ? `${value}% de descuento` : `$${value} de descuento sobre el total elegible`);
  const example = discountExample(form);
  if (example) lines.push(example);
  return lines;
}

/** The code of a list created from the dialog: "MAY-" and the first 8 characters of a new UUID, upper case. */
export const wholesaleListCode = (uuid: string) => `MAY-${uuid.slice(0, 8).toUpperCase()}`;
