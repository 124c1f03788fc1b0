import { describe, expect, it } from "vitest";
import type { PriceList } from "../../core/records/masterData";
import type { AutomaticPriceRule, Promotion } from "../../core/records/promotions";
import { ids } from "../../test/recordFixtures";
import {
  canSaveCondition,
  conditionReducer,
  conditionSummary,
  discountBody,
  discountExample,
  initialConditionForm,
  repeatedStepProblem,
  type ConditionForm,
  type ConditionPermissions,
} from "./conditionForm";

const RETAIL = "aaaaaaaa-0000-4000-8000-000000000001";
const WHOLESALE = "aaaaaaaa-0000-4000-8000-000000000002";
const list = (id: string, name: string, isDefault: boolean, status: PriceList["status"] = "active"): PriceList => ({
  id,
  organizationId: ids.org,
  name,
  code: name.toUpperCase(),
  isDefault,
  status,
});
const LISTS = [list(RETAIL, "Menudeo", true), list(WHOLESALE, "Mayoreo", false)];
const ALL: ConditionPermissions = { manageRules: true, manageDiscounts: true, manageLists: true };
const PRODUCT = { targetType: "product" as const, targetId: ids.variant, label: "Café" };
const OPEN = { coveragePending: false, coverageBlocked: false };

const form = (change: Partial<ConditionForm> = {}): ConditionForm => ({
  ...initialConditionForm(null, ALL, LISTS, PRODUCT),
  name: "Mayoreo",
  ...change,
});

const discount = (change: Partial<Promotion>): Promotion =>
  ({
    id: ids.sale,
    name: "10% desde 5",
    description: "Nota",
    status: "inactive",
    type: "percentage_discount",
    priority: 3,
    stackable: true,
    percentageOff: "10.0000",
    fixedAmount: null,
    minimumQuantity: "5.0000",
    minimumAmount: null,
    startsAt: "2026-03-01T06:00:00Z",
    endsAt: null,
    targets: [{ id: ids.operation, targetType: "brand", targetId: ids.branch, targetName: "Zulka" }],
    ...change,
  }) as Promotion;

describe("the dialog's start", () => {
  it.each([
    ["a new condition with rules", null, ALL, { benefit: "price_list", threshold: "4", list: WHOLESALE, value: "10" }],
    ["a new condition without rules", null, { ...ALL, manageRules: false }, { benefit: "percentage_discount" }],
    [
      "a fixed discount",
      { kind: "discount", promotion: discount({ type: "fixed_discount", fixedAmount: "50.5000" }) },
      ALL,
      { benefit: "fixed_discount", value: "50.5", threshold: "5" },
    ],
    [
      "a discount with an amount minimum",
      { kind: "discount", promotion: discount({ minimumQuantity: null, minimumAmount: "300.0000" }) },
      ALL,
      { benefit: "percentage_discount", condition: "minimum_amount", threshold: "300" },
    ],
  ] as const)("%s", (_, edited, can, expected) => {
    const start = initialConditionForm(edited, can, LISTS, PRODUCT);
    expect(start.benefit).toBe(expected.benefit);
    if ("threshold" in expected) expect(start.steps[0]!.threshold).toBe(expected.threshold);
    if ("list" in expected) expect(start.steps[0]!.priceListId).toBe(expected.list);
    if ("value" in expected) expect(start.discountValue).toBe(expected.value);
    if ("condition" in expected) expect(start.condition).toBe(expected.condition);
  });

  it("starts an edited rule from its own values and targets, the first active list when only the default is active", () => {
    const rule = {
      id: ids.sale,
      name: "Mayoreo 6",
      status: "active",
      conditionType: "minimum_amount",
      threshold: "600.5000",
      quantityMode: "base",
      priceListId: WHOLESALE,
      priority: 7,
      targets: [{ id: ids.operation, targetType: "variant", targetId: ids.variant, targetName: "Playera · Rojo" }],
    } as AutomaticPriceRule;
    const start = initialConditionForm({ kind: "rule", rule }, ALL, LISTS, PRODUCT);
    expect(start).toMatchObject({ name: "Mayoreo 6", condition: "minimum_amount", quantityMode: "base", priority: "7" });
    expect(start.steps).toEqual([{ threshold: "600.5", priceListId: WHOLESALE }]);
    expect(start.targets).toEqual([{ targetType: "variant", targetId: ids.variant, label: "Playera · Rojo" }]);
    const onlyDefault = initialConditionForm(null, ALL, [LISTS[0]!, list(WHOLESALE, "Mayoreo", false, "inactive")], null);
    expect(onlyDefault.steps[0]!.priceListId).toBe(RETAIL);
  });
});

describe("editing the form", () => {
  it("changing the benefit keeps only the first step; the first step cannot be removed", () => {
    let f = conditionReducer(form(), { type: "addStep", priceListId: WHOLESALE });
    f = conditionReducer(f, { type: "step", index: 1, change: { threshold: "12" } });
    expect(f.steps).toHaveLength(2);
    expect(conditionReducer(f, { type: "removeStep", index: 0 }).steps).toHaveLength(2);
    expect(conditionReducer(f, { type: "benefit", benefit: "percentage_discount" }).steps).toEqual([f.steps[0]]);
  });

  it("never holds a target twice nor more than 500", () => {
    const many = Array.from({ length: 499 }, (_, i) => ({ targetType: "product" as const, targetId: `p${i}`, label: `P${i}` }));
    const f = form({ targets: many });
    const extra = [
      { targetType: "product" as const, targetId: "x", label: "X" },
      { targetType: "product" as const, targetId: "y", label: "Y" },
    ];
    expect(conditionReducer(f, { type: "addTargets", choices: extra }).targets).toHaveLength(499);
    expect(conditionReducer(f, { type: "addTargets", choices: [many[0]!, extra[0]!] }).targets).toHaveLength(500);
    const full = conditionReducer(f, { type: "toggleTarget", choice: extra[0]! });
    expect(conditionReducer(full, { type: "toggleTarget", choice: extra[1]! }).targets).toHaveLength(500);
    expect(conditionReducer(full, { type: "toggleTarget", choice: extra[0]! }).targets).toHaveLength(499);
  });
});

describe("what may be saved", () => {
  const two = (name: string) =>
    form({
      name,
      steps: [
        { threshold: "4", priceListId: WHOLESALE },
        { threshold: "12", priceListId: WHOLESALE },
      ],
    });
  it.each([
    ["a plain price rule", form(), ALL, OPEN, true],
    ["a blank name", form({ name: "  " }), ALL, OPEN, false],
    ["130 characters with one step", form({ name: "x".repeat(130) }), ALL, OPEN, true],
    ["130 characters with two steps", two("x".repeat(130)), ALL, OPEN, false],
    ["125 characters with two steps", two("x".repeat(125)), ALL, OPEN, true],
    ["no target", form({ targets: [] }), ALL, OPEN, false],
    ["a zero threshold", form({ steps: [{ threshold: "0.0", priceListId: WHOLESALE }] }), ALL, OPEN, false],
    ["five decimals", form({ steps: [{ threshold: "1.00001", priceListId: WHOLESALE }] }), ALL, OPEN, false],
    ["an inactive list", form({ steps: [{ threshold: "4", priceListId: "gone" }] }), ALL, OPEN, false],
    ["a price check running", form(), ALL, { ...OPEN, coveragePending: true }, false],
    ["a product without price", form(), ALL, { ...OPEN, coverageBlocked: true }, false],
    ["a price rule without manage rules", form(), { ...ALL, manageRules: false }, OPEN, false],
    ["priority 100000", form({ priority: "100000" }), ALL, OPEN, true],
    ["priority 100001", form({ priority: "100001" }), ALL, OPEN, false],
    ["priority 1.5", form({ priority: "1.5" }), ALL, OPEN, false],
    ["percent 100", form({ benefit: "percentage_discount", discountValue: "100" }), ALL, OPEN, true],
    ["percent 100.0001", form({ benefit: "percentage_discount", discountValue: "100.0001" }), ALL, OPEN, false],
    ["a discount without manage promotions", form({ benefit: "percentage_discount" }), { ...ALL, manageDiscounts: false }, OPEN, false],
    ["a discount while prices are unchecked", form({ benefit: "fixed_discount" }), ALL, { ...OPEN, coverageBlocked: true }, true],
  ] as const)("%s: %s", (_, f, can, gate, expected) => {
    expect(canSaveCondition(f, can, LISTS, gate)).toBe(expected);
  });

  it("refuses two steps whose thresholds are equal in short form", () => {
    const f = form({
      steps: [
        { threshold: "4", priceListId: WHOLESALE },
        { threshold: "4.0", priceListId: RETAIL },
      ],
    });
    expect(repeatedStepProblem(f)).toBe("Cada escalón necesita un mínimo distinto.");
    expect(repeatedStepProblem(form())).toBeNull();
  });
});

describe("the discount's body and example", () => {
  it("keeps what the dialog does not edit and sends only the chosen minimum and value", () => {
    const edited = discount({});
    const f = { ...initialConditionForm({ kind: "discount", promotion: edited }, ALL, LISTS, null), condition: "minimum_amount" as const };
    expect(discountBody({ ...f, steps: [{ threshold: "250.50", priceListId: "" }] }, edited)).toEqual({
      name: "10% desde 5",
      description: "Nota",
      status: "inactive",
      stackable: true,
      startsAt: "2026-03-01T06:00:00Z",
      endsAt: null,
      type: "percentage_discount",
      priority: 3,
      minimumQuantity: null,
      minimumAmount: "250.5",
      percentageOff: "10",
      fixedAmount: null,
      targets: [{ targetType: "brand", targetId: ids.branch }],
    });
  });

  it.each([
    [
      "percent of the default subtotal",
      "percentage_discount",
      "minimum_quantity",
      "3",
      "12.5",
      "Ejemplo: subtotal elegible $2,500.00 · descuento $312.50 · total elegible $2,187.50",
    ],
    [
      "percent rounded half up",
      "percentage_discount",
      "minimum_amount",
      "0.05",
      "50",
      "Ejemplo: subtotal elegible $0.05 · descuento $0.03 · total elegible $0.03",
    ],
    [
      "a fixed amount capped at the minimum",
      "fixed_discount",
      "minimum_amount",
      "300",
      "500",
      "Ejemplo: subtotal elegible $300.00 · descuento $300.00 · total elegible $0.00",
    ],
    [
      "a fixed amount below it",
      "fixed_discount",
      "minimum_amount",
      "1234567.8",
      "0.5",
      "Ejemplo: subtotal elegible $1,234,567.80 · descuento $0.50 · total elegible $1,234,567.30",
    ],
    ["an invalid value", "percentage_discount", "minimum_quantity", "3", "0", null],
  ] as const)("%s", (_, benefit, condition, threshold, value, example) => {
    const f = form({ benefit, condition, discountValue: value, steps: [{ threshold, priceListId: "" }] });
    expect(discountExample(f)).toBe(example);
  });

  it("summarises each price step, an empty threshold and a missing list", () => {
    const f = form({
      steps: [
        { threshold: "4.0", priceListId: WHOLESALE },
        { threshold: "", priceListId: "" },
      ],
    });
    expect(conditionSummary(f, LISTS)).toEqual([
      "1 productos seleccionados",
      "A partir de 4 piezas → precio por pieza de la lista Mayoreo",
      "A partir de … piezas → precio por pieza de la lista por elegir",
    ]);
  });
});
