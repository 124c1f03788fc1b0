// Layaways: goods reserved against partial payments. Replies are used as received.
import { asGiven, definedMembers, org, path, reply, verbs, type Transport } from "./transport";
import type { Filter, JsonBody } from "./types";

export function layawayOperations(t: Transport) {
  const { get, post } = verbs(t);
  return {
    listLayaways: (organizationId: string, filter: Filter = {}): Promise<unknown> =>
      get(path`${org(organizationId)}/layaways` + definedMembers(filter), reply.bodyUnchecked()),
    getLayaway: (organizationId: string, layawayId: string): Promise<unknown> =>
      get(path`${org(organizationId)}/layaways/${layawayId}`, reply.bodyUnchecked()),
    createLayaway: (organizationId: string, input: JsonBody): Promise<unknown> =>
      post(path`${org(organizationId)}/layaways`, reply.bodyUnchecked(), asGiven(input)),
    payLayaway: (organizationId: string, layawayId: string, input: JsonBody): Promise<unknown> =>
      post(path`${org(organizationId)}/layaways/${layawayId}/payments`, reply.bodyUnchecked(), asGiven(input)),
    cancelLayaway: (organizationId: string, layawayId: string): Promise<unknown> =>
      post(path`${org(organizationId)}/layaways/${layawayId}/cancel`, reply.bodyUnchecked()),
    extendLayaway: (organizationId: string, layawayId: string, input: JsonBody): Promise<unknown> =>
      post(path`${org(organizationId)}/layaways/${layawayId}/extend`, reply.bodyUnchecked(), asGiven(input)),
    completeLayaway: (organizationId: string, layawayId: string): Promise<unknown> =>
      post(path`${org(organizationId)}/layaways/${layawayId}/complete`, reply.bodyUnchecked()),
  };
}
