// Promotions, automatic price rules and wholesale prices. Until their records
// exist, replies are checked only for their envelope.
import { z } from "zod";
import { asGiven, definedMembers, org, path, reply, verbs, type Transport } from "./transport";
import type { Filter, JsonBody } from "./types";

const UncheckedList = z.object({ data: z.array(z.unknown()) });

export function promotionOperations(t: Transport) {
  const { get, post, put } = verbs(t);
  return {
    listPromotions: (organizationId: string, filter: Filter = {}): Promise<{ data: unknown[] }> =>
      get(path`${org(organizationId)}/promotions` + definedMembers(filter), reply.body(UncheckedList)),
    createPromotion: (organizationId: string, input: JsonBody): Promise<unknown> =>
      post(path`${org(organizationId)}/promotions`, reply.dataUnchecked(), asGiven(input)),
    updatePromotion: (organizationId: string, promotionId: string, input: JsonBody): Promise<unknown> =>
      put(path`${org(organizationId)}/promotions/${promotionId}`, reply.dataUnchecked(), asGiven(input)),
    listAutomaticPriceRules: (organizationId: string, filter: Filter = {}): Promise<{ data: unknown[] }> =>
      get(path`${org(organizationId)}/pricing-rules` + definedMembers(filter), reply.body(UncheckedList)),
    createAutomaticPriceRule: (organizationId: string, input: JsonBody): Promise<unknown> =>
      post(path`${org(organizationId)}/pricing-rules`, reply.dataUnchecked(), asGiven(input)),
    updateAutomaticPriceRule: (organizationId: string, ruleId: string, input: JsonBody): Promise<unknown> =>
      put(path`${org(organizationId)}/pricing-rules/${ruleId}`, reply.dataUnchecked(), asGiven(input)),
    getProductWholesale: (organizationId: string, productId: string): Promise<unknown> =>
      get(path`${org(organizationId)}/products/${productId}/wholesale`, reply.dataUnchecked()),
    saveProductWholesale: (organizationId: string, productId: string, input: JsonBody): Promise<unknown> =>
      put(path`${org(organizationId)}/products/${productId}/wholesale`, reply.dataUnchecked(), asGiven(input)),
  };
}
