import { describe, expect, it } from "vitest";
import { capabilityInputs } from "../../test/capabilityInputs";
import { catalogCapabilities } from "./capabilities";

describe("catalog capabilities", () => {
  it.each([
    ["barber", "products", "services", "service"],
    ["barber", "physical-products", "products", "physical"],
    ["grocery", "products", "products", null],
  ] as const)("mode for %s opened as %s is %s", (type, moduleId, mode, kind) => {
    const can = catalogCapabilities(capabilityInputs(["products.manage"], type), moduleId);
    expect([can.mode, can.kind]).toEqual([mode, kind]);
  });

  it.each([
    ["fiscal data needs both keys and the feature", ["fiscal.view", "fiscal.manage"], ["mexico_fiscal"], "fiscalData", true],
    ["fiscal data without the feature", ["fiscal.view", "fiscal.manage"], [], "fiscalData", false],
    ["price rules need the entry in the list", ["pricing_rules.manage"], [], "priceRules", false],
    ["a sale needs pos in the list", [], [], "createSale", true],
  ] as const)("%s", (_name, permissions, features, flag, expected) => {
    expect(catalogCapabilities(capabilityInputs([...permissions, "sales.create"], "grocery", [...features]), "products")[flag]).toBe(
      expected,
    );
  });
});
