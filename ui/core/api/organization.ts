// The organization, its business profile and administration lists.
import { BusinessProfile, BusinessProfileInput } from "../records/businessProfile";
import type { z } from "zod";
import { call, multipart, org, path, reply, validated, type Transport } from "./transport";

export function organizationOperations(t: Transport) {
  return {
    getBusinessProfile: (organizationId: string): Promise<BusinessProfile> =>
      call(t, { method: "GET", path: path`${org(organizationId)}/business-profile` }, reply.data(BusinessProfile)),

    saveBusinessProfile: (organizationId: string, input: z.input<typeof BusinessProfileInput>): Promise<BusinessProfile> =>
      call(
        t,
        { method: "PUT", path: path`${org(organizationId)}/business-profile`, body: validated(BusinessProfileInput, input) },
        reply.data(BusinessProfile),
      ),

    getOrganizationAdmin: (organizationId: string): Promise<unknown> =>
      call(t, { method: "GET", path: path`/v1/organizations/${organizationId}` }, reply.dataUnchecked()),

    listMembershipsAdmin: (organizationId: string): Promise<unknown[]> =>
      call(t, { method: "GET", path: path`${org(organizationId)}/memberships` }, reply.dataArrayUnchecked()),

    listRolesAdmin: (organizationId: string): Promise<unknown[]> =>
      call(t, { method: "GET", path: path`${org(organizationId)}/roles` }, reply.dataArrayUnchecked()),

    /** The caller reads `url` from the reply. */
    uploadOrganizationLogo: (organizationId: string, file: Blob): Promise<unknown> =>
      call(t, { method: "POST", path: path`${org(organizationId)}/logo`, body: multipart([["file", file]]) }, reply.bodyUnchecked()),
  };
}
