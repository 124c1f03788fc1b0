// What the appointment screen may do.
import { capabilityHelpers, type CapabilityInputs } from "../../core/modules/capabilities";

export function appointmentCapabilities(inputs: CapabilityInputs) {
  const { has } = capabilityHelpers(inputs);
  return {
    cancel: has("appointments.cancel"),
    collect: has("appointment_payments.collect"),
    manage: has("appointments.manage"),
    manageProviders: has("providers.manage"),
  };
}

export type AppointmentCapabilities = ReturnType<typeof appointmentCapabilities>;
