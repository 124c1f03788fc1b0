// The agenda's rules: status labels and the actions each status offers, who may
// be booked for which services, and the requests the dialogs send.
import { paymentMethodChoices, paymentMethodLabel, PLAIN_PAYMENT_METHODS, type PlainPaymentMethod } from "../../core/format/paymentMethods";
import type { Appointment, BookingService, Provider } from "../../core/records/appointments";
import type { PriceList } from "../../core/records/masterData";
import { formatMoneyText } from "../../kit";
import type { AppointmentCapabilities } from "./capabilities";

export const STATUS_LABELS: Readonly<Record<string, string>> = {
  pending: "Pendiente",
  confirmed: "Confirmada",
  checked_in: "Llegó",
  in_progress: "En servicio",
  completed: "Completada",
  cancelled: "Cancelada",
  no_show: "No asistió",
};

export const statusLabel = (status: string): string => STATUS_LABELS[status] ?? status;

const FINAL = new Set(["completed", "cancelled", "no_show"]);

export interface StatusAction {
  label: string;
  to: string;
  reason?: string;
}

/** The status buttons an appointment offers the user, in the order they are shown. */
export function statusActions(status: string, can: AppointmentCapabilities): StatusAction[] {
  const actions: StatusAction[] = [];
  if (can.manage) {
    if (status === "confirmed") actions.push({ label: "Check-in", to: "checked_in" });
    if (status === "confirmed" || status === "checked_in") actions.push({ label: "Iniciar", to: "in_progress" });
    if (status === "confirmed" || status === "checked_in" || status === "in_progress")
      actions.push({ label: "Completar", to: "completed" });
  }
  if (can.cancel && !FINAL.has(status)) {
    actions.push({ label: "No asistió", to: "no_show" });
    actions.push({ label: "Cancelar", to: "cancelled", reason: "Cancelada desde Agenda" });
  }
  return actions;
}

const isPositive = (decimal: string): boolean => Number(decimal) > 0;

/** Whether "Anticipo" is offered for the appointment. */
export const depositAllowed = (appointment: Appointment, can: AppointmentCapabilities): boolean =>
  can.collect &&
  isPositive(appointment.balanceDue) &&
  !appointment.saleId &&
  appointment.status !== "cancelled" &&
  appointment.status !== "no_show";

/** "<n> cita" or "<n> citas". */
export const appointmentCount = (n: number): string => `${n} ${n === 1 ? "cita" : "citas"}`;

/** The appointments term in the singular: the plural without its last letter, else "Cita". */
export const singularOf = (plural: string): string => (plural.length > 1 ? plural.slice(0, -1) : "Cita");

/** The services a new appointment may take: enabled for booking and active. */
export const bookableServices = (services: readonly BookingService[]): BookingService[] =>
  services.filter((service) => service.bookingEnabled && service.status === "active");

/** "<product> · <variant> · <n> min · <price>", without the variant part for a "Default" variant. */
export function serviceOptionLabel(service: BookingService, currency: string): string {
  const parts = [service.productName];
  if (service.variantName !== "Default") parts.push(service.variantName);
  parts.push(`${service.durationMinutes} min`, formatMoneyText(service.price ?? "0", currency));
  return parts.join(" · ");
}

/** The providers of the branch. */
export const providersOfBranch = (providers: readonly Provider[], branchId: string): Provider[] =>
  providers.filter((provider) => provider.branchIds.includes(branchId));

/** The providers who offer every one of the services. */
export const providersFor = (providers: readonly Provider[], serviceIds: readonly string[]): Provider[] =>
  providers.filter((provider) => serviceIds.every((id) => provider.services.some((offered) => offered.serviceVariantId === id)));

/** The price list of a new appointment: the default one, else the first. */
export const bookingPriceList = (lists: readonly PriceList[]): PriceList | null => lists.find((list) => list.isDefault) ?? lists[0] ?? null;

export interface NewAppointmentForm {
  customerId: string | null;
  customerText: string;
  walkInName: string;
  serviceIds: string[];
  providerId: string;
  day: string;
  startsAt: string;
  notes: string;
}

export const emptyNewAppointment = (day: string): NewAppointmentForm => ({
  customerId: null,
  customerText: "",
  walkInName: "",
  serviceIds: [],
  providerId: "",
  day,
  startsAt: "",
  notes: "",
});

export const MISSING_BOOKING = "Completa cliente, servicios, profesional y horario.";

/** The request of a new appointment without its operation id, or the reason it cannot be sent. */
export function appointmentRequest(
  form: NewAppointmentForm,
  branchId: string,
  priceListId: string | null,
): { request: Record<string, unknown> } | { problem: string } {
  const walkIn = form.walkInName.trim();
  if (!priceListId || !form.providerId || !form.startsAt || form.serviceIds.length === 0 || (!form.customerId && !walkIn))
    return { problem: MISSING_BOOKING };
  const notes = form.notes.trim();
  return {
    request: {
      branchId,
      customerId: form.customerId,
      ...(form.customerId ? {} : { walkInName: walkIn }),
      providerId: form.providerId,
      startsAt: form.startsAt,
      priceListId,
      serviceVariantIds: form.serviceIds,
      notes: notes === "" ? null : notes,
      source: form.customerId ? "staff" : "walk_in",
    },
  };
}

export type DepositMethod = PlainPaymentMethod;

export const DEPOSIT_METHODS = paymentMethodChoices(PLAIN_PAYMENT_METHODS, paymentMethodLabel);

export interface DepositForm {
  amount: string;
  method: DepositMethod;
  cashSessionId: string;
  reference: string;
}

export const emptyDeposit = (): DepositForm => ({ amount: "", method: "card", cashSessionId: "", reference: "" });

/** Whether the deposit may be sent: an amount from 0.01 up to the balance and, for cash, a session. */
export function depositReady(form: DepositForm, balanceDue: string): boolean {
  const amount = Number(form.amount);
  if (!/^\d+(\.\d{1,2})?$/.test(form.amount.trim()) || !(amount >= 0.01) || amount > Number(balanceDue)) return false;
  return form.method !== "cash" || form.cashSessionId !== "";
}

/** The deposit request without its operation id: only cash names a session. */
export function depositRequest(form: DepositForm): Record<string, unknown> {
  const reference = form.reference.trim();
  return {
    amount: form.amount.trim(),
    paymentMethod: form.method,
    reference: form.method === "cash" || reference === "" ? null : reference,
    ...(form.method === "cash" ? { cashSessionId: form.cashSessionId } : {}),
  };
}

export const WEEKDAYS = ["Domingo", "Lunes", "Martes", "Miércoles", "Jueves", "Viernes", "Sábado"] as const;

export interface ProviderForm {
  displayName: string;
  serviceId: string;
  weekday: number;
  startsAt: string;
  endsAt: string;
}

export const emptyProvider = (): ProviderForm => ({ displayName: "", serviceId: "", weekday: 1, startsAt: "09:00", endsAt: "17:00" });

export const providerProblem = (form: ProviderForm): string | null =>
  form.displayName.trim() === "" || form.serviceId === "" ? "Captura nombre y servicio." : null;
