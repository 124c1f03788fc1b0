// An appointment record for the agenda's tests, taking overrides.
import type { Appointment } from "../../core/records/appointments";

export const FIXTURE_ZONE = "America/Mexico_City";

export const appointment = (change: Partial<Appointment> = {}): Appointment => ({
  id: "a1",
  status: "confirmed",
  providerId: "carla",
  providerName: "Carla Méndez",
  customerName: "Valeria Ortiz",
  startsAt: new Date().toISOString(),
  timezone: FIXTURE_ZONE,
  serviceNames: ["Tinte completo"],
  services: [{ id: "s1", serviceName: "Tinte completo", durationMinutes: 120, unitPrice: "900.0000" }],
  total: "900.0000",
  depositTotal: "0.0000",
  balanceDue: "900.0000",
  saleId: null,
  notes: null,
  ...change,
});
