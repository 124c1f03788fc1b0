// The reads and writes of the agenda, as plain functions over the API client.
import type { ApiClient } from "../../core/api/client";
import {
  parseAppointmentList,
  parseBookingServiceList,
  parseProviderList,
  type Appointment,
  type BookingService,
  type Provider,
} from "../../core/records/appointments";
import type { PriceList } from "../../core/records/masterData";
import { agendaRange, type AgendaView } from "./agendaDates";
import { providersOfBranch } from "./appointmentRules";

export type AppointmentsApi = Pick<
  ApiClient,
  | "listAppointments"
  | "listProviders"
  | "listBookingServices"
  | "listPriceLists"
  | "getAppointment"
  | "changeAppointmentStatus"
  | "lookupCustomers"
  | "getAvailability"
  | "createAppointment"
  | "createProvider"
  | "saveProviderWorkingHours"
  | "saveBookingService"
  | "listRegisters"
  | "getCurrentCash"
  | "collectAppointmentPayment"
>;

export interface Agenda {
  appointments: Appointment[];
  providers: Provider[];
  services: BookingService[];
  priceLists: PriceList[];
}

export interface AgendaQuery {
  branchId: string;
  day: string;
  view: AgendaView;
  providerId: string;
  zone: string;
}

/** The agenda's four reads, in parallel. */
export async function loadAgenda(api: AppointmentsApi, organizationId: string, q: AgendaQuery): Promise<Agenda> {
  const range = agendaRange(q.day, q.view, q.zone);
  const [appointments, providers, services, priceLists] = await Promise.all([
    api.listAppointments(organizationId, {
      branchId: q.branchId,
      from: range.from,
      to: range.to,
      ...(q.providerId ? { providerId: q.providerId } : {}),
    }),
    api.listProviders(organizationId),
    api.listBookingServices(organizationId),
    api.listPriceLists(organizationId),
  ]);
  return {
    appointments: parseAppointmentList(appointments),
    providers: providersOfBranch(parseProviderList(providers), q.branchId),
    services: parseBookingServiceList(services),
    priceLists,
  };
}

export interface OpenSessionChoice {
  id: string;
  label: string;
}

/** The open cash sessions of the branch's registers, each under its register's name. */
export async function openSessions(api: AppointmentsApi, organizationId: string, branchId: string): Promise<OpenSessionChoice[]> {
  const registers = (await api.listRegisters(organizationId)).filter((register) => register.branchId === branchId);
  const sessions = await Promise.all(
    registers.map(async (register) => {
      try {
        const session = await api.getCurrentCash(organizationId, register.id);
        return session && session.status === "open" ? { id: session.id, label: register.name } : null;
      } catch {
        return null;
      }
    }),
  );
  return sessions.filter((found): found is OpenSessionChoice => found !== null);
}
