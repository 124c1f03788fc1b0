// Appointments, providers and booking settings. Bodies are sent as given and
// replies used as received until the appointment records exist.
import { asGiven, definedMembers, org, path, query, reply, verbs, type Transport } from "./transport";
import type { Filter, JsonBody } from "./types";

export interface AvailabilityQuery {
  branchId: string;
  providerId: string;
  serviceVariantIds: string[];
  date: string;
}

export function bookingOperations(t: Transport) {
  const { get, post, put } = verbs(t);
  return {
    listBookingServices: (organizationId: string): Promise<unknown> =>
      get(path`${org(organizationId)}/booking/services`, reply.bodyUnchecked()),
    saveBookingService: (organizationId: string, serviceVariantId: string, input: JsonBody): Promise<unknown> =>
      put(path`${org(organizationId)}/booking/services/${serviceVariantId}`, reply.bodyUnchecked(), asGiven(input)),
    listProviders: (organizationId: string): Promise<unknown> => get(path`${org(organizationId)}/providers`, reply.dataUnchecked()),
    createProvider: (organizationId: string, input: JsonBody): Promise<unknown> =>
      post(path`${org(organizationId)}/providers`, reply.bodyUnchecked(), asGiven(input)),
    updateProvider: (organizationId: string, providerId: string, input: JsonBody): Promise<unknown> =>
      put(path`${org(organizationId)}/providers/${providerId}`, reply.bodyUnchecked(), asGiven(input)),
    saveProviderWorkingHours: (organizationId: string, providerId: string, input: JsonBody): Promise<unknown> =>
      put(path`${org(organizationId)}/providers/${providerId}/working-hours`, reply.bodyUnchecked(), asGiven(input)),
    createProviderTimeBlock: (organizationId: string, providerId: string, input: JsonBody): Promise<void> =>
      post(path`${org(organizationId)}/providers/${providerId}/time-blocks`, reply.none(), asGiven(input)),
    getBookingSettings: (organizationId: string, branchId?: string | null): Promise<unknown> =>
      get(path`${org(organizationId)}/booking/settings` + (branchId ? query([["branchId", branchId]]) : ""), reply.bodyUnchecked()),
    saveBookingSettings: (organizationId: string, input: JsonBody): Promise<unknown> =>
      put(path`${org(organizationId)}/booking/settings`, reply.bodyUnchecked(), asGiven(input)),
    getAvailability: (organizationId: string, request: AvailabilityQuery): Promise<unknown> =>
      get(
        path`${org(organizationId)}/appointments/availability` +
          query([
            ["branchId", request.branchId],
            ["providerId", request.providerId],
            ["serviceVariantIds", request.serviceVariantIds.join(",")],
            ["date", request.date],
          ]),
        reply.bodyUnchecked(),
      ),
    listAppointments: (organizationId: string, filter: Filter = {}): Promise<unknown> =>
      get(path`${org(organizationId)}/appointments` + definedMembers(filter), reply.bodyUnchecked()),
    getAppointment: (organizationId: string, appointmentId: string): Promise<unknown> =>
      get(path`${org(organizationId)}/appointments/${appointmentId}`, reply.bodyUnchecked()),
    createAppointment: (organizationId: string, input: JsonBody): Promise<unknown> =>
      post(path`${org(organizationId)}/appointments`, reply.bodyUnchecked(), asGiven(input)),
    rescheduleAppointment: (organizationId: string, appointmentId: string, input: JsonBody): Promise<unknown> =>
      post(path`${org(organizationId)}/appointments/${appointmentId}/reschedule`, reply.bodyUnchecked(), asGiven(input)),
    changeAppointmentStatus: (organizationId: string, appointmentId: string, input: JsonBody): Promise<unknown> =>
      post(path`${org(organizationId)}/appointments/${appointmentId}/status`, reply.bodyUnchecked(), asGiven(input)),
    collectAppointmentPayment: (organizationId: string, appointmentId: string, input: JsonBody): Promise<unknown> =>
      post(path`${org(organizationId)}/appointments/${appointmentId}/payments`, reply.bodyUnchecked(), asGiven(input)),
  };
}
