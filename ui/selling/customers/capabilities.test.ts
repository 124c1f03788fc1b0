import { describe, expect, it } from "vitest";
import { capabilityInputs } from "../../test/capabilityInputs";
import { customerCapabilities } from "./capabilities";

describe("customer capabilities", () => {
  it.each([
    [[], { manageCredit: false, viewLoyalty: false }],
    [["customer_credit", "loyalty"], { manageCredit: true, viewLoyalty: true }],
  ])("features %j", (features, expected) => {
    expect(customerCapabilities(capabilityInputs(["customer_credit.manage", "loyalty.view"], "grocery", features))).toMatchObject(expected);
  });
});
