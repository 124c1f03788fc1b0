import { describe, expect, it } from "vitest";
import { ids } from "../../test/recordFixtures";
import { RecordValidationError, validateInput } from "./common";
import { AutomaticPriceRuleInput } from "./promotions";

const STEP = {
  name: "Mayoreo",
  conditionType: "minimum_quantity" as const,
  threshold: "4",
  priceListId: ids.priceList,
  targets: [{ targetType: "product" as const, targetId: ids.variant }],
};

function problems(input: unknown) {
  try {
    validateInput(AutomaticPriceRuleInput, input as never);
    return [];
  } catch (error) {
    if (error instanceof RecordValidationError) return error.issues;
    throw error;
  }
}

describe("a price rule step as sent", () => {
  it.each([
    ["a plain step", STEP, [], null],
    ["four decimals", { ...STEP, threshold: "4.1250" }, [], null],
    ["a zero threshold", { ...STEP, threshold: "0.00" }, ["threshold"], "El umbral debe ser mayor que cero."],
    ["a leading zero", { ...STEP, threshold: "04" }, ["threshold"], "Escribe un número con hasta 4 decimales."],
    ["five decimals", { ...STEP, threshold: "1.00001" }, ["threshold"], "Escribe un número con hasta 4 decimales."],
    ["no target", { ...STEP, targets: [] }, ["targets"], null],
    ["an unknown member", { ...STEP, color: "rojo" }, [""], null],
  ])("%s", (_, input, paths, message) => {
    const found = problems(input);
    expect(found.map((issue) => issue.path)).toEqual(paths);
    if (message) expect(found[0]!.message).toBe(message);
  });
});
