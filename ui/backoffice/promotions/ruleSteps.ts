// Saving the steps ("escalones") of an automatic price rule: one rule per
// step, in order. A save that fails part-way leaves the steps already
// created; the progress is kept so that a retry continues with the missing
// steps instead of creating the same step twice.
import type { AutomaticPriceRule, PriceTargetType } from "../../core/records/promotions";

export interface RuleStep {
  threshold: string;
  priceListId: string;
}

export interface RuleStepBase {
  name: string;
  status: "active" | "inactive" | "archived";
  conditionType: "minimum_quantity" | "minimum_amount";
  quantityMode: "entered" | "base";
  priority: number;
  targets: { targetType: PriceTargetType; targetId: string }[];
}

export interface RuleStepBody extends RuleStepBase {
  threshold: string;
  priceListId: string;
}

/** Each step's body: the first keeps the name, the others add "· {threshold}+ piezas" or "· {threshold}+ de importe". */
export function stepBodies(base: RuleStepBase, steps: RuleStep[]): RuleStepBody[] {
  const unit = base.conditionType === "minimum_quantity" ? "piezas" : "de importe";
  return steps.map((step, i) => ({
    ...base,
    name: i === 0 ? base.name.trim() : `${base.name.trim()} · ${shortForm(step.threshold)}+ ${unit}`,
    threshold: shortForm(step.threshold),
    priceListId: step.priceListId,
  }));
}

/** 4.0 → "4"; thresholds are compared and sent in this form. */
export function shortForm(text: string): string {
  const t = text.trim();
  return t.includes(".") ? t.replace(/0+$/, "").replace(/\.$/, "") : t;
}

export function repeatedThreshold(steps: RuleStep[]): boolean {
  const seen = new Set(steps.map((s) => shortForm(s.threshold)));
  return seen.size !== steps.length;
}

/** What a save already did: the rule created for each body, by its position and content. */
export type SavedSteps = ReadonlyMap<string, AutomaticPriceRule>;

const stepKey = (body: RuleStepBody, index: number) => `${index}:${JSON.stringify(body)}`;

export interface StepsOutcome {
  saved: Map<string, AutomaticPriceRule>;
  /** The failure's text with the progress, or null when every step is saved. */
  error: string | null;
}

/**
 * Saves the steps in order. The first step updates `editedRuleId` when given;
 * the others are created. Steps found in `saved` with the same content are
 * not sent again.
 */
export async function saveSteps(
  bodies: RuleStepBody[],
  saved: SavedSteps,
  write: {
    create: (body: RuleStepBody) => Promise<AutomaticPriceRule>;
    update: (id: string, body: RuleStepBody) => Promise<AutomaticPriceRule>;
  },
  editedRuleId: string | null,
  failureText: (reason: unknown) => string,
): Promise<StepsOutcome> {
  const next = new Map(saved);
  let created = [...saved.keys()].length;
  for (const [index, body] of bodies.entries()) {
    const key = stepKey(body, index);
    if (next.has(key)) continue;
    try {
      const rule = index === 0 && editedRuleId ? await write.update(editedRuleId, body) : await write.create(body);
      next.set(key, rule);
      if (!(index === 0 && editedRuleId)) created += 1;
    } catch (reason) {
      const lead = created > 0 ? `Se guardaron ${created} escalones. ` : "";
      return { saved: next, error: `${lead}${failureText(reason)} Revisa la lista antes de reintentar.` };
    }
  }
  return { saved: next, error: null };
}
