import { describe, expect, it } from "vitest";
import { capabilityInputs } from "../../test/capabilityInputs";
import { layawayCapabilities } from "./capabilities";

describe("layaway capabilities", () => {
  it.each([
    [[], { create: false, pay: false, cancel: false, complete: false }],
    [["layaway.pay", "layaway.complete"], { create: false, pay: true, cancel: false, complete: true }],
  ])("permissions %j", (permissions, expected) => {
    expect(layawayCapabilities(capabilityInputs(permissions))).toEqual(expected);
  });
});
