// Small records for the sale screen's tests.
import type { PosLookupItem, PricingQuote } from "../../core/records/counter";
import type { CustomerSummary } from "../../core/records/customers";
import { at, fingerprint, ids } from "../../test/recordFixtures";
import { newLine } from "./cart";
import type { CartLine } from "./saleContracts";

export const variantB = "6f7a8b9c-0d1e-4f6a-9b7c-8d9e0f1a2b3d";
export const boxId = "7a8b9c0d-1e2f-4a7b-8c8d-9e0f1a2b3c4e";

export function row(overrides: Partial<PosLookupItem> = {}): PosLookupItem {
  return {
    productId: "5e6f7a8b-9c0d-4e5f-8a6b-7c8d9e0f1a2c",
    productName: "Refresco",
    description: null,
    imageUrl: null,
    catalogKind: "stocked_product",
    variantId: ids.variant,
    variantName: "Lata 355 ml",
    code: "7501000000001",
    price: "18.0000",
    wholesalePrice: null,
    basePrice: "18.0000",
    priceListId: ids.priceList,
    priceListName: "General",
    unitName: "Pieza",
    baseUnitName: "Pieza",
    brandName: null,
    allowFractionalQuantity: false,
    quantityPrecision: 0,
    trackInventory: true,
    isFavorite: false,
    stock: "10.0000",
    availableQuantity: "10.0000",
    exactCodeMatch: false,
    selectedPresentationId: null,
    presentations: [],
    ...overrides,
  };
}

export const box = { id: boxId, name: "Caja 12", factorToBase: "12.0000", price: "200.0000", code: "17501000000001" };

export function line(item: Partial<PosLookupItem> = {}, overrides: Partial<CartLine> = {}): CartLine {
  return { ...newLine(row(item)), ...overrides };
}

export function quote(overrides: Partial<PricingQuote> = {}): PricingQuote {
  return {
    quoteFingerprint: fingerprint,
    priceListId: ids.priceList,
    priceListName: "General",
    automaticPriceRule: null,
    subtotal: "36.0000",
    promotionDiscountTotal: "0.0000",
    lineDiscountTotal: "0.0000",
    saleDiscountAmount: "0.0000",
    loyaltyRedemptionTotal: "0.0000",
    discountTotal: "0.0000",
    total: "36.0000",
    loyaltyPointsRedeemed: 0,
    lines: [],
    appliedPromotions: [],
    calculatedAt: at,
    ...overrides,
  };
}

export function customer(overrides: Partial<CustomerSummary> = {}): CustomerSummary {
  return {
    id: "8b9c0d1e-2f3a-4b8c-9d9e-0f1a2b3c4d5f",
    organizationId: ids.org,
    customerCode: "CLI-0001",
    name: "Ana López",
    phone: "5512345678",
    email: null,
    status: "active",
    creditEnabled: true,
    creditLimit: "1000.0000",
    currentBalance: "0.0000",
    availableCredit: "1000.0000",
    currentPoints: 120,
    createdAt: at,
    updatedAt: at,
    ...overrides,
  };
}
