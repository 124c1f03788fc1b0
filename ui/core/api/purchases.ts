// Suppliers and purchases. Their records arrive with their area; replies pass
// through as received and bodies are sent as given until then.
import { asGiven, definedMembers, org, path, reply, verbs, type Transport } from "./transport";
import type { Filter, JsonBody } from "./types";

export function purchaseOperations(t: Transport) {
  const { get, post, put } = verbs(t);
  return {
    listSuppliers: (organizationId: string, filter: Filter = {}): Promise<unknown> =>
      get(path`${org(organizationId)}/suppliers` + definedMembers(filter), reply.bodyUnchecked()),
    getSupplier: (organizationId: string, supplierId: string): Promise<unknown> =>
      get(path`${org(organizationId)}/suppliers/${supplierId}`, reply.dataUnchecked()),
    createSupplier: (organizationId: string, input: JsonBody): Promise<unknown> =>
      post(path`${org(organizationId)}/suppliers`, reply.dataUnchecked(), asGiven(input)),
    updateSupplier: (organizationId: string, supplierId: string, input: JsonBody): Promise<unknown> =>
      put(path`${org(organizationId)}/suppliers/${supplierId}`, reply.dataUnchecked(), asGiven(input)),
    saveSupplierVariant: (organizationId: string, supplierId: string, input: JsonBody): Promise<unknown> =>
      put(path`${org(organizationId)}/suppliers/${supplierId}/variants`, reply.dataUnchecked(), asGiven(input)),
    getSupplierStatement: (organizationId: string, supplierId: string, filter: Filter = {}): Promise<unknown> =>
      get(path`${org(organizationId)}/suppliers/${supplierId}/statement` + definedMembers(filter), reply.bodyUnchecked()),
    listPurchases: (organizationId: string, filter: Filter = {}): Promise<unknown> =>
      get(path`${org(organizationId)}/purchases` + definedMembers(filter), reply.bodyUnchecked()),
    getPurchase: (organizationId: string, purchaseId: string): Promise<unknown> =>
      get(path`${org(organizationId)}/purchases/${purchaseId}`, reply.bodyUnchecked()),
    createPurchase: (organizationId: string, input: JsonBody): Promise<unknown> =>
      post(path`${org(organizationId)}/purchases`, reply.bodyUnchecked(), asGiven(input)),
    updatePurchase: (organizationId: string, purchaseId: string, input: JsonBody): Promise<unknown> =>
      put(path`${org(organizationId)}/purchases/${purchaseId}`, reply.bodyUnchecked(), asGiven(input)),
    orderPurchase: (organizationId: string, purchaseId: string): Promise<unknown> =>
      post(path`${org(organizationId)}/purchases/${purchaseId}/order`, reply.bodyUnchecked()),
    cancelPurchase: (organizationId: string, purchaseId: string): Promise<unknown> =>
      post(path`${org(organizationId)}/purchases/${purchaseId}/cancel`, reply.bodyUnchecked()),
    receivePurchase: (organizationId: string, purchaseId: string, input: JsonBody): Promise<unknown> =>
      post(path`${org(organizationId)}/purchases/${purchaseId}/receipts`, reply.bodyUnchecked(), asGiven(input)),
    payPurchase: (organizationId: string, purchaseId: string, input: JsonBody): Promise<unknown> =>
      post(path`${org(organizationId)}/purchases/${purchaseId}/payments`, reply.bodyUnchecked(), asGiven(input)),
  };
}
