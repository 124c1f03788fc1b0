import { describe, expect, it, vi } from "vitest";
import type { AutomaticPriceRule } from "../../core/records/promotions";
import { repeatedThreshold, saveSteps, stepBodies, type RuleStepBase, type RuleStepBody } from "./ruleSteps";

const BASE: RuleStepBase = {
  name: " Mayoreo ",
  status: "active",
  conditionType: "minimum_quantity",
  quantityMode: "entered",
  priority: 0,
  targets: [{ targetType: "product", targetId: "11111111-1111-4111-8111-111111111111" }],
};
const LIST = "22222222-2222-4222-8222-222222222222";

const rule = (body: RuleStepBody, n: number) => ({ id: `rule-${n}`, ...body }) as unknown as AutomaticPriceRule;

describe("step bodies", () => {
  it.each([
    ["minimum_quantity", ["Mayoreo", "Mayoreo · 12+ piezas"]],
    ["minimum_amount", ["Mayoreo", "Mayoreo · 12+ de importe"]],
  ] as const)("%s names the further steps", (conditionType, names) => {
    const bodies = stepBodies({ ...BASE, conditionType }, [
      { threshold: "4.0", priceListId: LIST },
      { threshold: "12.000", priceListId: LIST },
    ]);
    expect(bodies.map((b) => b.name)).toEqual(names);
    expect(bodies.map((b) => b.threshold)).toEqual(["4", "12"]);
  });

  it.each([
    [["4", "4.0"], true],
    [["4", "4.5"], false],
    [["10", "1"], false],
  ])("thresholds %j repeated: %s", (thresholds, repeated) => {
    expect(repeatedThreshold(thresholds.map((threshold) => ({ threshold, priceListId: LIST })))).toBe(repeated);
  });
});

describe("saving several steps", () => {
  const bodies = stepBodies(BASE, [
    { threshold: "4", priceListId: LIST },
    { threshold: "12", priceListId: LIST },
    { threshold: "24", priceListId: LIST },
  ]);

  it("reports the steps saved before a failure and a retry creates only the missing ones", async () => {
    let n = 0;
    const create = vi.fn(async (body: RuleStepBody) => {
      n += 1;
      if (n === 3) throw new Error("Sin conexión.");
      return rule(body, n);
    });
    const update = vi.fn();
    const first = await saveSteps(bodies, new Map(), { create, update }, null, (r) => (r as Error).message);
    expect(first.error).toBe("Se guardaron 2 escalones. Sin conexión. Revisa la lista antes de reintentar.");
    expect(create).toHaveBeenCalledTimes(3);

    const retry = await saveSteps(bodies, first.saved, { create, update }, null, (r) => (r as Error).message);
    expect(retry.error).toBeNull();
    expect(create).toHaveBeenCalledTimes(4);
    expect(create.mock.calls.map(([b]) => b.threshold)).toEqual(["4", "12", "24", "24"]);
    expect(update).not.toHaveBeenCalled();
  });

  it("a first failure carries no progress; editing updates the first step and creates the rest", async () => {
    const failing = await saveSteps(
      bodies,
      new Map(),
      { create: () => Promise.reject(new Error("x")), update: () => Promise.reject(new Error("x")) },
      "rule-0",
      () => "No fue posible guardar la regla.",
    );
    expect(failing.error).toBe("No fue posible guardar la regla. Revisa la lista antes de reintentar.");

    const create = vi.fn(async (body: RuleStepBody) => rule(body, 9));
    const update = vi.fn(async (_id: string, body: RuleStepBody) => rule(body, 0));
    const done = await saveSteps(bodies, new Map(), { create, update }, "rule-0", () => "");
    expect(done.error).toBeNull();
    expect(update).toHaveBeenCalledWith("rule-0", bodies[0]);
    expect(create).toHaveBeenCalledTimes(2);
  });

  it("a changed step is sent again even after its earlier version was saved", async () => {
    const create = vi.fn(async (body: RuleStepBody) => rule(body, 1));
    const first = await saveSteps(bodies.slice(0, 1), new Map(), { create, update: vi.fn() }, null, () => "");
    const changed = stepBodies(BASE, [{ threshold: "5", priceListId: LIST }]);
    await saveSteps(changed, first.saved, { create, update: vi.fn() }, null, () => "");
    expect(create).toHaveBeenCalledTimes(2);
  });
});
