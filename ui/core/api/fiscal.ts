// Fiscal configuration, fiscal profiles, the SAT catalogs and invoices (CFDI).
import { IssueFiscalDocumentInput } from "../records/misc";
import { asGiven, org, path, query, raw, reply, validated, verbs, type Transport } from "./transport";
import type { JsonBody } from "./types";

export function fiscalOperations(t: Transport) {
  const { get, post, put } = verbs(t);
  return {
    getFiscalConfiguration: (organizationId: string): Promise<unknown> =>
      get(path`${org(organizationId)}/fiscal/config`, reply.dataUnchecked()),
    saveFiscalConfiguration: (organizationId: string, input: JsonBody): Promise<unknown> =>
      put(path`${org(organizationId)}/fiscal/config`, reply.dataUnchecked(), asGiven(input)),
    getCustomerFiscalProfile: (organizationId: string, customerId: string): Promise<unknown> =>
      get(path`${org(organizationId)}/customers/${customerId}/fiscal`, reply.dataUnchecked()),
    saveCustomerFiscalProfile: (organizationId: string, customerId: string, input: JsonBody): Promise<unknown> =>
      put(path`${org(organizationId)}/customers/${customerId}/fiscal`, reply.dataUnchecked(), asGiven(input)),
    getProductFiscalProfile: (organizationId: string, productId: string): Promise<unknown> =>
      get(path`${org(organizationId)}/products/${productId}/fiscal`, reply.dataUnchecked()),
    saveProductFiscalProfile: (organizationId: string, productId: string, input: JsonBody): Promise<unknown> =>
      put(path`${org(organizationId)}/products/${productId}/fiscal`, reply.dataUnchecked(), asGiven(input)),
    searchSatCatalog: (organizationId: string, kind: string, q: string, offset = 0): Promise<unknown> =>
      get(
        path`${org(organizationId)}/fiscal/sat-catalog` +
          query([
            ["kind", kind],
            ["q", q],
            ["limit", 15],
            ["offset", offset],
          ]),
        reply.dataUnchecked(),
      ),
    issueFiscalDocument: (organizationId: string, input: IssueFiscalDocumentInput): Promise<unknown> =>
      post(path`${org(organizationId)}/fiscal/documents`, reply.dataUnchecked(), validated(IssueFiscalDocumentInput, input)),
    cancelFiscalDocument: (organizationId: string, documentId: string, input: JsonBody): Promise<unknown> =>
      post(path`${org(organizationId)}/fiscal/documents/${documentId}/cancel`, reply.dataUnchecked(), asGiven(input)),
    /** The artifact name (for example `xml` or `pdf`) is part of the path as given. */
    downloadFiscalArtifact: (organizationId: string, documentId: string, artifact: string): Promise<Blob> =>
      get(path`${org(organizationId)}/fiscal/documents/${documentId}/${raw(artifact)}`, reply.file()),
  };
}
