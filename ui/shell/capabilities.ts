// What each module screen may do, from the permission keys, the profile's
// enabled features and the module list. Screens take these flags instead of
// testing permission keys themselves.
import type { BusinessProfile, FeatureKey } from "../core/records/businessProfile";
import { isServiceType, type ShellModules } from "./navigation/modules";

export interface CapabilityInputs {
  permissions: readonly string[];
  profile: BusinessProfile;
  modules: ShellModules;
}

function helpers({ permissions, profile, modules }: CapabilityInputs) {
  const granted = new Set(permissions);
  return {
    has: (key: string) => granted.has(key),
    feature: (key: FeatureKey) => profile.enabledFeatures.includes(key),
    inList: (id: string) => modules.list.some((item) => item.id === id),
  };
}

export function saleScreenCapabilities(inputs: CapabilityInputs) {
  const { has, inList } = helpers(inputs);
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

/** `moduleId` is `products` or `physical-products`. */
export function catalogCapabilities(inputs: CapabilityInputs, moduleId: string) {
  const { has, feature, inList } = helpers(inputs);
  const service = isServiceType(inputs.profile.profileKey);
  return {
    adjustInventory: has("inventory.adjust"),
    createSale: inList("pos"),
    manage: has("products.manage"),
    brands: has("brands.manage"),
    categories: has("categories.manage"),
    fiscalData: has("fiscal.view") && has("fiscal.manage") && feature("mexico_fiscal"),
    priceRules: inList("pricing_rules") && has("pricing_rules.manage"),
    prices: has("prices.manage"),
    webShop: has("shop.manage"),
    printLabels: inList("labels"),
    viewInventory: has("inventory.view"),
    mode: service ? (moduleId === "physical-products" ? ("products" as const) : ("services" as const)) : ("products" as const),
  };
}

export function promotionsCapabilities(inputs: CapabilityInputs) {
  return { manage: helpers(inputs).has("promotions.manage") };
}

export function pricingCapabilities(inputs: CapabilityInputs) {
  const { has, inList } = helpers(inputs);
  return {
    viewDiscounts: has("promotions.view"),
    manageDiscounts: has("promotions.manage"),
    manageRules: has("pricing_rules.manage"),
    managePriceLists: has("prices.manage"),
    openProducts: inList("products"),
  };
}

export function webOrderCapabilities(inputs: CapabilityInputs) {
  return { collect: helpers(inputs).has("sales.create") };
}

export function inventoryCapabilities(inputs: CapabilityInputs) {
  const { has, feature } = helpers(inputs);
  return {
    adjust: has("inventory.adjust"),
    count: has("inventory.count"),
    lots: has("inventory.manage_lots") && feature("advanced_inventory"),
    stockPolicies: has("inventory.manage_stock_policy") && feature("advanced_inventory"),
    viewExpectedCounts: has("inventory.count.view_expected"),
    transfer: has("inventory.transfer"),
  };
}

export function customerCapabilities(inputs: CapabilityInputs) {
  const { has, feature } = helpers(inputs);
  return {
    manage: has("customers.manage"),
    manageCredit: has("customer_credit.manage") && feature("customer_credit"),
    fiscalData: has("fiscal.issue"),
    manageLoyalty: has("loyalty.manage") && feature("loyalty"),
    viewCredit: has("customer_credit.view") && feature("customer_credit"),
    viewLoyalty: has("loyalty.view") && feature("loyalty"),
  };
}

export function labelCapabilities(inputs: CapabilityInputs) {
  const { has } = helpers(inputs);
  return { manageProducts: has("products.manage"), manageTemplates: has("labels.manage_templates") };
}

/** `moduleId` is `purchases` or `suppliers` (the same screen opened on suppliers). */
export function purchaseCapabilities(inputs: CapabilityInputs, moduleId: string) {
  const { has, feature } = helpers(inputs);
  return {
    managePurchases: has("purchases.manage"),
    manageSuppliers: has("suppliers.manage") && feature("suppliers"),
    pay: has("accounts_payable.pay") && feature("payables"),
    receive: has("purchases.receive"),
    viewCosts: has("costs.view"),
    viewPayables: has("accounts_payable.view") && feature("payables"),
    openOnSuppliers: moduleId === "suppliers",
  };
}

export function cashCapabilities(inputs: CapabilityInputs) {
  const { has } = helpers(inputs);
  return { close: has("cash.close"), move: has("cash.move"), open: has("cash.open"), viewExpected: has("cash.view_expected") };
}

export function appointmentCapabilities(inputs: CapabilityInputs) {
  const { has } = helpers(inputs);
  return {
    cancel: has("appointments.cancel"),
    collect: has("appointment_payments.collect"),
    manage: has("appointments.manage"),
    manageProviders: has("providers.manage"),
  };
}
