import { describe, expect, it } from "vitest";
import { capabilityInputs } from "../../test/capabilityInputs";
import { catalogCapabilities } from "./capabilities";

describe("catalog capabilities", () => {
  it.each([
    ["barber", "products", "services"],
    ["barber", "physical-products", "products"],
    ["grocery", "products", "products"],
  ] as const)("mode for %s opened as %s is %s", (type, moduleId, mode) => {
    expect(catalogCapabilities(capabilityInputs(["products.manage"], type), moduleId).mode).toBe(mode);
  });
});
