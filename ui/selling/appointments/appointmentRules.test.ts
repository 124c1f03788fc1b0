import { describe, expect, it } from "vitest";
import type { BookingService, Provider } from "../../core/records/appointments";
import { appointment } from "./appointmentFixtures";
import {
  appointmentCount,
  appointmentRequest,
  depositAllowed,
  depositReady,
  depositRequest,
  emptyDeposit,
  emptyNewAppointment,
  MISSING_BOOKING,
  providersFor,
  serviceOptionLabel,
  singularOf,
  statusActions,
} from "./appointmentRules";

const everything = { manage: true, cancel: true, collect: true, manageProviders: true };
const none = { manage: false, cancel: false, collect: false, manageProviders: false };

describe("status actions", () => {
  it.each([
    ["pending", everything, ["No asistió", "Cancelar"]],
    ["confirmed", everything, ["Check-in", "Iniciar", "Completar", "No asistió", "Cancelar"]],
    ["checked_in", everything, ["Iniciar", "Completar", "No asistió", "Cancelar"]],
    ["in_progress", everything, ["Completar", "No asistió", "Cancelar"]],
    ["completed", everything, []],
    ["cancelled", everything, []],
    ["no_show", everything, []],
    ["confirmed", { ...none, manage: true }, ["Check-in", "Iniciar", "Completar"]],
    ["pending", { ...none, manage: true }, []],
    ["checked_in", { ...none, cancel: true }, ["No asistió", "Cancelar"]],
  ])("%s with %j offers %j", (status, can, labels) => {
    expect(statusActions(status, can).map((action) => action.label)).toEqual(labels);
  });

  it("cancels with the agenda's reason", () => {
    expect(statusActions("confirmed", everything).find((action) => action.to === "cancelled")?.reason).toBe("Cancelada desde Agenda");
  });
});

describe("deposits", () => {
  it.each([
    ["an open balance", {}, everything, true],
    ["without the right", {}, none, false],
    ["nothing due", { balanceDue: "0.0000" }, everything, false],
    ["already charged", { saleId: "s" }, everything, false],
    ["cancelled", { status: "cancelled" }, everything, false],
    ["no-show", { status: "no_show" }, everything, false],
    ["completed but unpaid", { status: "completed" }, everything, true],
  ])("%s: offered %s", (_name, change, can, expected) => {
    expect(depositAllowed(appointment(change), can)).toBe(expected);
  });

  it.each([
    [{ amount: "100", method: "card" }, true],
    [{ amount: "100", method: "cash" }, false],
    [{ amount: "100", method: "cash", cashSessionId: "s" }, true],
    [{ amount: "0", method: "card" }, false],
    [{ amount: "0.01", method: "card" }, true],
    [{ amount: "900.01", method: "card" }, false],
    [{ amount: "900", method: "card" }, true],
    [{ amount: "1.005", method: "card" }, false],
    [{ amount: "abc", method: "card" }, false],
  ] as const)("%j against a 900 balance: ready %s", (change, expected) => {
    expect(depositReady({ ...emptyDeposit(), ...change }, "900.0000")).toBe(expected);
  });

  it("sends a session only for cash and a reference only for the other methods", () => {
    expect(depositRequest({ amount: "100", method: "cash", cashSessionId: "s", reference: "x" })).toEqual({
      amount: "100",
      paymentMethod: "cash",
      reference: null,
      cashSessionId: "s",
    });
    expect(depositRequest({ amount: "100", method: "card", cashSessionId: "s", reference: " T-1 " })).toEqual({
      amount: "100",
      paymentMethod: "card",
      reference: "T-1",
    });
  });
});

describe("booking", () => {
  const provider = (id: string, services: string[]): Provider => ({
    id,
    displayName: id,
    color: null,
    branchIds: ["b"],
    services: services.map((serviceVariantId) => ({ serviceVariantId })),
  });

  it("offers only providers who give every selected service", () => {
    const providers = [provider("carla", ["dama", "tinte"]), provider("diego", ["dama", "caballero"])];
    expect(providersFor(providers, ["dama"]).map((p) => p.id)).toEqual(["carla", "diego"]);
    expect(providersFor(providers, ["dama", "caballero"]).map((p) => p.id)).toEqual(["diego"]);
    expect(providersFor(providers, ["tinte", "caballero"])).toEqual([]);
  });

  it.each([
    [{ productName: "Corte", variantName: "Default", durationMinutes: 30, price: "150.0000" }, "Corte · 30 min · $150.00"],
    [{ productName: "Tinte", variantName: "Largo", durationMinutes: 120, price: null }, "Tinte · Largo · 120 min · $0.00"],
  ])("labels a service %#", (change, expected) => {
    expect(serviceOptionLabel(change as BookingService, "MXN")).toBe(expected);
  });

  const complete = { ...emptyNewAppointment("2026-02-01"), serviceIds: ["s"], providerId: "p", startsAt: "2026-02-01T16:00:00.000Z" };

  it.each([
    ["a registered customer", { customerId: "c", customerText: "Valeria" }, "list", { customerId: "c", source: "staff" }],
    ["a walk-in", { walkInName: " Andrea " }, "list", { customerId: null, walkInName: "Andrea", source: "walk_in" }],
    ["nobody", {}, "list", null],
    ["no slot", { customerId: "c", startsAt: "" }, "list", null],
    ["no price list", { customerId: "c" }, null, null],
  ])("%s", (_name, change, priceListId, expected) => {
    const built = appointmentRequest({ ...complete, ...change }, "b", priceListId);
    if (expected === null) expect(built).toEqual({ problem: MISSING_BOOKING });
    else expect("request" in built && built.request).toMatchObject({ ...expected, branchId: "b", priceListId: "list", notes: null });
  });

  it("names things with the profile's words", () => {
    expect(singularOf("Citas")).toBe("Cita");
    expect(singularOf("")).toBe("Cita");
    expect(appointmentCount(1)).toBe("1 cita");
    expect(appointmentCount(3)).toBe("3 citas");
  });
});
