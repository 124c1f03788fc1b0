// Promotions, automatic price rules and wholesale prices. Replies are checked
// against their records; a promotion body is validated before it is sent.
import { z } from "zod";
import {
  AutomaticPriceRule,
  AutomaticPriceRuleInput,
  ProductWholesale,
  ProductWholesaleInput,
  Promotion,
  PromotionInput,
  type ProductWholesale as Wholesale,
} from "../records/promotions";
import { definedMembers, org, path, reply, validated, verbs, type Transport } from "./transport";
import type { Filter } from "./types";

export function promotionOperations(t: Transport) {
  const { get, post, put } = verbs(t);
  return {
    listPromotions: (organizationId: string, filter: Filter = {}): Promise<{ data: Promotion[] }> =>
      get(path`${org(organizationId)}/promotions` + definedMembers(filter), reply.body(z.object({ data: z.array(Promotion) }))),
    createPromotion: (organizationId: string, input: PromotionInput): Promise<Promotion> =>
      post(path`${org(organizationId)}/promotions`, reply.data(Promotion), validated(PromotionInput, input)),
    updatePromotion: (organizationId: string, promotionId: string, input: PromotionInput): Promise<Promotion> =>
      put(path`${org(organizationId)}/promotions/${promotionId}`, reply.data(Promotion), validated(PromotionInput, input)),
    listAutomaticPriceRules: (organizationId: string, filter: Filter = {}): Promise<{ data: AutomaticPriceRule[] }> =>
      get(path`${org(organizationId)}/pricing-rules` + definedMembers(filter), reply.body(z.object({ data: z.array(AutomaticPriceRule) }))),
    createAutomaticPriceRule: (organizationId: string, input: AutomaticPriceRuleInput): Promise<AutomaticPriceRule> =>
      post(path`${org(organizationId)}/pricing-rules`, reply.data(AutomaticPriceRule), validated(AutomaticPriceRuleInput, input)),
    updateAutomaticPriceRule: (organizationId: string, ruleId: string, input: AutomaticPriceRuleInput): Promise<AutomaticPriceRule> =>
      put(path`${org(organizationId)}/pricing-rules/${ruleId}`, reply.data(AutomaticPriceRule), validated(AutomaticPriceRuleInput, input)),
    getProductWholesale: (organizationId: string, productId: string): Promise<Wholesale> =>
      get(path`${org(organizationId)}/products/${productId}/wholesale`, reply.data(ProductWholesale)),
    saveProductWholesale: (organizationId: string, productId: string, input: ProductWholesaleInput): Promise<Wholesale> =>
      put(
        path`${org(organizationId)}/products/${productId}/wholesale`,
        reply.data(ProductWholesale),
        validated(ProductWholesaleInput, input),
      ),
  };
}
