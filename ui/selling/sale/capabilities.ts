// What the sale screen may do.
import { capabilityHelpers, type CapabilityInputs } from "../../core/modules/capabilities";

export function saleScreenCapabilities(inputs: CapabilityInputs) {
  const { has, inList } = capabilityHelpers(inputs);
  return {
    createCustomers: has("customers.manage"),
    sellOnCredit: has("customer_credit.sell"),
    discounts: has("sales.discount"),
    redeemPoints: has("loyalty.redeem"),
    viewCustomers: has("customers.view"),
    viewSales: has("sales.view"),
    openCashSession: has("cash.open") && inList("cash"),
    issueFiscal: has("fiscal.issue"),
    cancelFiscal: has("fiscal.cancel"),
    downloadFiscal: has("fiscal.download"),
    createProduct: inList("products") && has("products.manage"),
  };
}

export type SaleCapabilities = ReturnType<typeof saleScreenCapabilities>;
