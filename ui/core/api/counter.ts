// The counter: POS lookup, pricing, holding and completing sales, sale history.
import type { z } from "zod";
import type { Page } from "../records/common";
import { CompleteHeldSaleRequest, CompleteSaleRequest, HoldSaleRequest, PosLookupReply, PricingQuote, SaleInput } from "../records/counter";
import { Sale, SaleSummaryPage, type SaleSummary } from "../records/sales";
import { call, definedMembers, org, path, reply, validated, type Transport } from "./transport";

export interface PosLookupQuery {
  branchId?: string;
  query?: string;
  priceListId?: string;
  warehouseId?: string;
  favorites?: boolean;
  limit?: number;
}

export interface SalesFilter {
  search?: string;
  status?: string;
  branchId?: string;
  from?: string;
  to?: string;
  limit?: number;
  cursor?: string;
}

export function counterOperations(t: Transport) {
  return {
    lookupPos: (organizationId: string, lookup: PosLookupQuery = {}): Promise<PosLookupReply> =>
      call(t, { method: "GET", path: path`${org(organizationId)}/pos/lookup` + definedMembers(lookup) }, reply.body(PosLookupReply)),

    listSales: (organizationId: string, filter: SalesFilter = {}): Promise<Page<SaleSummary>> =>
      call(
        t,
        { method: "GET", path: path`${org(organizationId)}/sales` + definedMembers(filter, { bareWhenEmpty: true }) },
        reply.body(SaleSummaryPage),
      ),

    getSale: (organizationId: string, saleId: string): Promise<Sale> =>
      call(t, { method: "GET", path: path`${org(organizationId)}/sales/${saleId}` }, reply.body(Sale)),

    holdSale: (organizationId: string, input: z.input<typeof HoldSaleRequest>): Promise<Sale> =>
      call(t, { method: "POST", path: path`${org(organizationId)}/sales/hold`, body: validated(HoldSaleRequest, input) }, reply.body(Sale)),

    updateHeldSale: (organizationId: string, saleId: string, input: z.input<typeof SaleInput>): Promise<Sale> =>
      call(
        t,
        { method: "PUT", path: path`${org(organizationId)}/sales/${saleId}/hold`, body: validated(SaleInput, input) },
        reply.body(Sale),
      ),

    completeSale: (organizationId: string, input: z.input<typeof CompleteSaleRequest>): Promise<Sale> =>
      call(
        t,
        { method: "POST", path: path`${org(organizationId)}/sales/complete`, body: validated(CompleteSaleRequest, input) },
        reply.body(Sale),
      ),

    previewPricing: (organizationId: string, input: z.input<typeof SaleInput>): Promise<PricingQuote> =>
      call(
        t,
        { method: "POST", path: path`${org(organizationId)}/sales/pricing-preview`, body: validated(SaleInput, input) },
        reply.data(PricingQuote),
      ),

    completeHeldSale: (organizationId: string, saleId: string, input: z.input<typeof CompleteHeldSaleRequest>): Promise<Sale> =>
      call(
        t,
        { method: "POST", path: path`${org(organizationId)}/sales/${saleId}/complete`, body: validated(CompleteHeldSaleRequest, input) },
        reply.body(Sale),
      ),

    cancelHeldSale: (organizationId: string, saleId: string): Promise<Sale> =>
      call(t, { method: "POST", path: path`${org(organizationId)}/sales/${saleId}/cancel` }, reply.body(Sale)),

    listSaleFiscalDocuments: (organizationId: string, saleId: string): Promise<unknown[]> =>
      call(t, { method: "GET", path: path`${org(organizationId)}/sales/${saleId}/fiscal-documents` }, reply.dataArrayUnchecked()),
  };
}
