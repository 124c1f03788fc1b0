import { describe, expect, it } from "vitest";
import { capabilityInputs } from "../../test/capabilityInputs";
import { purchaseCapabilities } from "./capabilities";

describe("purchase capabilities", () => {
  it("open on suppliers as the suppliers module", () => {
    expect(purchaseCapabilities(capabilityInputs([]), "suppliers").openOnSuppliers).toBe(true);
    expect(purchaseCapabilities(capabilityInputs([]), "purchases").openOnSuppliers).toBe(false);
  });
});
