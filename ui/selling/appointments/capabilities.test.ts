import { describe, expect, it } from "vitest";
import { capabilityInputs } from "../../test/capabilityInputs";
import { appointmentCapabilities } from "./capabilities";

describe("appointment capabilities", () => {
  it.each([
    [[], { cancel: false, collect: false, manage: false, manageProviders: false }],
    [["appointments.manage", "appointment_payments.collect"], { cancel: false, collect: true, manage: true, manageProviders: false }],
    [["appointments.cancel", "providers.manage"], { cancel: true, collect: false, manage: false, manageProviders: true }],
  ])("permissions %j", (permissions, expected) => {
    expect(appointmentCapabilities(capabilityInputs(permissions))).toEqual(expected);
  });
});
