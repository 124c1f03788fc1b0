// Appointments, providers, bookable services and free slots as the agenda reads
// them. Replies are used as received: only the members the screen shows are
// checked, and extra members pass through.
import { z } from "zod";
import { parseRecord } from "./common";

const Text = z.string();
const OptionalText = z.string().nullable().optional();

export const AppointmentService = z.looseObject({
  id: Text,
  serviceName: Text,
  durationMinutes: z.number(),
  unitPrice: Text,
});
export type AppointmentService = z.infer<typeof AppointmentService>;

export const Appointment = z.looseObject({
  id: Text,
  status: Text,
  providerId: Text,
  providerName: Text,
  customerName: Text,
  startsAt: Text,
  timezone: Text,
  serviceNames: z.array(Text).default([]),
  services: z.array(AppointmentService).default([]),
  total: Text,
  depositTotal: Text,
  balanceDue: Text,
  saleId: OptionalText,
  notes: OptionalText,
});
export type Appointment = z.infer<typeof Appointment>;

export const Provider = z.looseObject({
  id: Text,
  displayName: Text,
  color: OptionalText,
  branchIds: z.array(Text).default([]),
  services: z.array(z.looseObject({ serviceVariantId: Text })).default([]),
});
export type Provider = z.infer<typeof Provider>;

export const BookingService = z.looseObject({
  serviceVariantId: Text,
  productName: Text,
  variantName: Text,
  bookingEnabled: z.boolean(),
  durationMinutes: z.number(),
  bufferBeforeMinutes: z.number(),
  bufferAfterMinutes: z.number(),
  defaultDepositAmount: OptionalText,
  status: Text,
  price: OptionalText,
});
export type BookingService = z.infer<typeof BookingService>;

export const Slot = z.looseObject({ startsAt: Text, localTime: Text });
export type Slot = z.infer<typeof Slot>;

const AppointmentList = z.array(Appointment);
const ProviderList = z.array(Provider);
const BookingServiceList = z.array(BookingService);
const Availability = z.looseObject({ slots: z.array(Slot).default([]) });

export const parseAppointment = (value: unknown): Appointment => parseRecord(Appointment, value);
/** `listAppointments` answers `{data: [...]}`. */
export const parseAppointmentList = (value: unknown): Appointment[] =>
  parseRecord(AppointmentList, (value as { data?: unknown } | null)?.data ?? value);
export const parseProviderList = (value: unknown): Provider[] => parseRecord(ProviderList, value);
export const parseBookingServiceList = (value: unknown): BookingService[] => parseRecord(BookingServiceList, value);
export const parseSlots = (value: unknown): Slot[] => parseRecord(Availability, value).slots;
export const parseProvider = (value: unknown): Provider => parseRecord(Provider, value);
