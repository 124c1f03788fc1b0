// Web shop: settings, orders and their hand-off to a sale, storefront collections.
import { PricingQuote } from "../records/counter";
import { ShopOrder, ShopOrderSale, validateShopOrderHandoff, type ShopOrderHandoff } from "../records/shopOrders";
import { asGiven, org, path, query, reply, verbs, type Transport } from "./transport";
import type { JsonBody } from "./types";

export function shopOperations(t: Transport) {
  const { get, post, put } = verbs(t);
  const data = reply.dataUnchecked();
  return {
    getShopSettings: (organizationId: string): Promise<unknown> => get(path`${org(organizationId)}/shop`, data),
    saveShopSettings: (organizationId: string, input: JsonBody): Promise<unknown> =>
      put(path`${org(organizationId)}/shop`, data, asGiven(input)),
    getShopConfiguration: (organizationId: string): Promise<unknown> => get(path`${org(organizationId)}/shop/configuration`, data),
    listShopOrders: (organizationId: string, branchId?: string | null): Promise<ShopOrder[]> =>
      get(path`${org(organizationId)}/shop/orders` + (branchId ? query([["branchId", branchId]]) : ""), reply.dataList(ShopOrder)),
    getShopOrder: (organizationId: string, orderId: string): Promise<ShopOrder> =>
      get(path`${org(organizationId)}/shop/orders/${orderId}`, reply.data(ShopOrder)),
    transitionShopOrder: (organizationId: string, orderId: string, status: string): Promise<ShopOrder> =>
      post(path`${org(organizationId)}/shop/orders/${orderId}/status`, reply.data(ShopOrder), asGiven({ status })),
    previewShopOrder: (organizationId: string, orderId: string): Promise<PricingQuote> =>
      get(path`${org(organizationId)}/shop/orders/${orderId}/pricing`, reply.data(PricingQuote)),
    // No operation id: the service answers a repeated handoff of a charged order with its one sale.
    completeShopOrder: (organizationId: string, orderId: string, input: ShopOrderHandoff): Promise<ShopOrderSale> =>
      post(
        path`${org(organizationId)}/shop/orders/${orderId}/handoff`,
        reply.data(ShopOrderSale),
        asGiven(validateShopOrderHandoff(input)),
      ),
    getShopVariantVisibility: (organizationId: string, variantId: string): Promise<unknown> =>
      get(path`${org(organizationId)}/shop/variants/${variantId}/visibility`, data),
    setShopVariantVisibility: (organizationId: string, variantId: string, isPublished: boolean): Promise<unknown> =>
      put(path`${org(organizationId)}/shop/variants/${variantId}/visibility`, data, asGiven({ isPublished })),
    listStorefrontCollections: (organizationId: string): Promise<unknown> => get(path`${org(organizationId)}/shop/collections`, data),
    createStorefrontCollection: (organizationId: string, input: JsonBody): Promise<unknown> =>
      post(path`${org(organizationId)}/shop/collections`, data, asGiven(input)),
    updateStorefrontCollection: (organizationId: string, collectionId: string, input: JsonBody): Promise<unknown> =>
      put(path`${org(organizationId)}/shop/collections/${collectionId}`, data, asGiven(input)),
    getProductStorefront: (organizationId: string, productId: string): Promise<unknown> =>
      get(path`${org(organizationId)}/shop/products/${productId}`, data),
    setProductCollections: (organizationId: string, productId: string, collectionIds: string[]): Promise<unknown> =>
      put(path`${org(organizationId)}/shop/products/${productId}/collections`, data, asGiven({ collectionIds })),
    setProductPublished: (organizationId: string, productId: string, published: boolean): Promise<unknown> =>
      put(path`${org(organizationId)}/shop/products/${productId}/publication`, data, asGiven({ published })),
  };
}
