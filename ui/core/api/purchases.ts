// Suppliers and purchases. Replies are checked against their records; every
// body is validated before it is sent, so a refused one never leaves.
import { z } from "zod";
import { validateInput } from "../records/common";
import {
  PaymentInput,
  PurchaseDetail,
  PurchaseInput,
  PurchaseSummary,
  ReceiptInput,
  StatementQuery,
  SupplierDetail,
  SupplierInput,
  SupplierStatement,
  SupplierSummary,
  SupplierVariant,
  SupplierVariantInput,
} from "../records/purchases";
import { definedMembers, org, path, reply, validated, verbs, type Transport } from "./transport";
import type { Filter } from "./types";

const page = <T extends z.ZodType>(row: T) => z.object({ data: z.array(row), nextCursor: z.string().nullable().optional() });
export type ListPage<T> = { data: T[]; nextCursor?: string | null | undefined };

export function purchaseOperations(t: Transport) {
  const { get, post, put } = verbs(t);
  return {
    listSuppliers: (organizationId: string, filter: Filter = {}): Promise<ListPage<SupplierSummary>> =>
      get(path`${org(organizationId)}/suppliers` + definedMembers(filter), reply.body(page(SupplierSummary))),
    getSupplier: (organizationId: string, supplierId: string): Promise<SupplierDetail> =>
      get(path`${org(organizationId)}/suppliers/${supplierId}`, reply.data(SupplierDetail)),
    createSupplier: (organizationId: string, input: SupplierInput): Promise<SupplierDetail> =>
      post(path`${org(organizationId)}/suppliers`, reply.data(SupplierDetail), validated(SupplierInput, input)),
    updateSupplier: (organizationId: string, supplierId: string, input: SupplierInput): Promise<SupplierDetail> =>
      put(path`${org(organizationId)}/suppliers/${supplierId}`, reply.data(SupplierDetail), validated(SupplierInput, input)),
    saveSupplierVariant: (organizationId: string, supplierId: string, input: SupplierVariantInput): Promise<SupplierVariant> =>
      put(
        path`${org(organizationId)}/suppliers/${supplierId}/variants`,
        reply.data(SupplierVariant),
        validated(SupplierVariantInput, input),
      ),
    getSupplierStatement: (organizationId: string, supplierId: string, filter: StatementQuery = {}): Promise<SupplierStatement> =>
      get(
        path`${org(organizationId)}/suppliers/${supplierId}/statement` + definedMembers(validateInput(StatementQuery, filter)),
        reply.body(SupplierStatement),
      ),
    listPurchases: (organizationId: string, filter: Filter = {}): Promise<ListPage<PurchaseSummary>> =>
      get(path`${org(organizationId)}/purchases` + definedMembers(filter), reply.body(page(PurchaseSummary))),
    getPurchase: (organizationId: string, purchaseId: string): Promise<PurchaseDetail> =>
      get(path`${org(organizationId)}/purchases/${purchaseId}`, reply.body(PurchaseDetail)),
    createPurchase: (organizationId: string, input: PurchaseInput): Promise<PurchaseDetail> =>
      post(path`${org(organizationId)}/purchases`, reply.body(PurchaseDetail), validated(PurchaseInput, input)),
    updatePurchase: (organizationId: string, purchaseId: string, input: PurchaseInput): Promise<PurchaseDetail> =>
      put(path`${org(organizationId)}/purchases/${purchaseId}`, reply.body(PurchaseDetail), validated(PurchaseInput, input)),
    orderPurchase: (organizationId: string, purchaseId: string): Promise<PurchaseDetail> =>
      post(path`${org(organizationId)}/purchases/${purchaseId}/order`, reply.body(PurchaseDetail)),
    cancelPurchase: (organizationId: string, purchaseId: string): Promise<PurchaseDetail> =>
      post(path`${org(organizationId)}/purchases/${purchaseId}/cancel`, reply.body(PurchaseDetail)),
    receivePurchase: (organizationId: string, purchaseId: string, input: ReceiptInput): Promise<PurchaseDetail> =>
      post(path`${org(organizationId)}/purchases/${purchaseId}/receipts`, reply.body(PurchaseDetail), validated(ReceiptInput, input)),
    payPurchase: (organizationId: string, purchaseId: string, input: PaymentInput): Promise<PurchaseDetail> =>
      post(path`${org(organizationId)}/purchases/${purchaseId}/payments`, reply.body(PurchaseDetail), validated(PaymentInput, input)),
  };
}
