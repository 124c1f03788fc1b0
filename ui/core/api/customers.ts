// Customers, credit payments and statements, loyalty settings.
import type { z } from "zod";
import type { Page } from "../records/common";
import {
  CreditPaymentInput,
  CustomerDetail,
  CustomerInput,
  CustomerStatementPage,
  CustomerSummary,
  CustomerSummaryPage,
  LoyaltySettings,
  LoyaltySettingsInput,
  type CustomerListQuery,
} from "../records/customers";
import { call, definedMembers, org, path, query, reply, validated, type Transport } from "./transport";

export interface StatementFilter {
  from?: string;
  to?: string;
  limit?: number;
  cursor?: string;
}

export function customerOperations(t: Transport) {
  return {
    listCustomers: (organizationId: string, filter: CustomerListQuery = {}): Promise<Page<CustomerSummary>> =>
      call(t, { method: "GET", path: path`${org(organizationId)}/customers` + definedMembers(filter) }, reply.body(CustomerSummaryPage)),

    lookupCustomers: (organizationId: string, search: string, limit = 10): Promise<CustomerSummary[]> =>
      call(
        t,
        {
          method: "GET",
          path:
            path`${org(organizationId)}/customers/lookup` +
            query([
              ["search", search],
              ["limit", limit],
            ]),
        },
        reply.dataList(CustomerSummary),
      ),

    getCustomer: (organizationId: string, customerId: string): Promise<CustomerDetail> =>
      call(t, { method: "GET", path: path`${org(organizationId)}/customers/${customerId}` }, reply.data(CustomerDetail)),

    createCustomer: (organizationId: string, input: z.input<typeof CustomerInput>): Promise<CustomerDetail> =>
      call(
        t,
        { method: "POST", path: path`${org(organizationId)}/customers`, body: validated(CustomerInput, input) },
        reply.data(CustomerDetail),
      ),

    updateCustomer: (organizationId: string, customerId: string, input: z.input<typeof CustomerInput>): Promise<CustomerDetail> =>
      call(
        t,
        { method: "PUT", path: path`${org(organizationId)}/customers/${customerId}`, body: validated(CustomerInput, input) },
        reply.data(CustomerDetail),
      ),

    payCustomerCredit: (organizationId: string, customerId: string, input: z.input<typeof CreditPaymentInput>): Promise<CustomerDetail> =>
      call(
        t,
        { method: "POST", path: path`${org(organizationId)}/customers/${customerId}/payments`, body: validated(CreditPaymentInput, input) },
        reply.data(CustomerDetail),
      ),

    getCustomerStatement: (organizationId: string, customerId: string, filter: StatementFilter = {}): Promise<CustomerStatementPage> =>
      call(
        t,
        { method: "GET", path: path`${org(organizationId)}/customers/${customerId}/statement` + definedMembers(filter) },
        reply.body(CustomerStatementPage),
      ),

    getLoyaltySettings: (organizationId: string): Promise<LoyaltySettings> =>
      call(t, { method: "GET", path: path`${org(organizationId)}/loyalty/settings` }, reply.data(LoyaltySettings)),

    saveLoyaltySettings: (organizationId: string, input: z.input<typeof LoyaltySettingsInput>): Promise<LoyaltySettings> =>
      call(
        t,
        { method: "PUT", path: path`${org(organizationId)}/loyalty/settings`, body: validated(LoyaltySettingsInput, input) },
        reply.data(LoyaltySettings),
      ),
  };
}
