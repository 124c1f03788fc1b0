// Minimal valid API records for tests. Each builder takes overrides.
import type { PricingQuote } from "../core/records/counter";

export const ids = {
  org: "0b8f5a2e-1c3d-4e5f-8a9b-0c1d2e3f4a5b",
  branch: "1a2b3c4d-5e6f-4a1b-8c2d-3e4f5a6b7c8d",
  register: "2b3c4d5e-6f7a-4b2c-9d3e-4f5a6b7c8d9e",
  warehouse: "3c4d5e6f-7a8b-4c3d-ae4f-5a6b7c8d9e0f",
  priceList: "4d5e6f7a-8b9c-4d4e-bf5a-6b7c8d9e0f1a",
  user: "5e6f7a8b-9c0d-4e5f-8a6b-7c8d9e0f1a2b",
  variant: "6f7a8b9c-0d1e-4f6a-9b7c-8d9e0f1a2b3c",
  sale: "7a8b9c0d-1e2f-4a7b-ac8d-9e0f1a2b3c4d",
  operation: "8b9c0d1e-2f3a-4b8c-bd9e-0f1a2b3c4d5e",
  session: "9c0d1e2f-3a4b-4c9d-8e0f-1a2b3c4d5e6f",
  membership: "0d1e2f3a-4b5c-4d0e-9f1a-2b3c4d5e6f7a",
} as const;

export const at = "2026-01-31T18:05:00.000Z";
export const fingerprint = "a".repeat(64);
export const longToken = "t".repeat(40);

/** A pricing quote with nothing discounted, for the total; a null fingerprint leaves it out. */
export function pricingQuote(total: string, quoteFingerprint: string | null = fingerprint): PricingQuote {
  return {
    ...(quoteFingerprint === null ? {} : { quoteFingerprint }),
    priceListId: ids.priceList,
    priceListName: "General",
    automaticPriceRule: null,
    subtotal: total,
    promotionDiscountTotal: "0.0000",
    lineDiscountTotal: "0.0000",
    saleDiscountAmount: "0.0000",
    loyaltyRedemptionTotal: "0.0000",
    discountTotal: "0.0000",
    total,
    loyaltyPointsRedeemed: 0,
    lines: [],
    appliedPromotions: [],
    calculatedAt: at,
  };
}

export function sessionInfo(extraOrganization: Record<string, unknown> = {}) {
  return {
    user: { id: ids.user, email: "dueno@demo.veskar.mx", displayName: "Rosa Martínez" },
    memberships: [
      {
        id: ids.membership,
        status: "active",
        branchAccessMode: "all",
        organization: {
          id: ids.org,
          workspaceSlug: "abarrotes-rosa",
          displayName: "Abarrotes Rosa",
          status: "active",
          timezone: "America/Mexico_City",
          currency: "MXN",
          countryCode: "MX",
          ...extraOrganization,
        },
        permissions: ["sales.create"],
        branches: [{ id: ids.branch, organizationId: ids.org, name: "Centro", code: "CEN" }],
      },
    ],
  };
}

export function sale(overrides: Record<string, unknown> = {}) {
  return {
    id: ids.sale,
    organizationId: ids.org,
    branchId: ids.branch,
    warehouseId: ids.warehouse,
    branchName: "Centro",
    warehouseName: "Bodega",
    registerId: ids.register,
    registerName: "Caja 1",
    cashSessionId: null,
    priceListId: ids.priceList,
    priceListName: "General",
    automaticPriceRuleId: null,
    automaticPriceRuleName: null,
    automaticPriceRuleSnapshot: null,
    customerId: null,
    customerName: null,
    customerCode: null,
    appointmentId: null,
    prepaidAmount: "0.0000",
    saleNumber: null,
    folio: "A-1",
    status: "held",
    currency: "MXN",
    subtotal: "10.0000",
    lineDiscountTotal: "0.0000",
    saleDiscountAmount: "0.0000",
    promotionDiscountTotal: "0.0000",
    loyaltyPointsRedeemed: 0,
    loyaltyRedemptionTotal: "0.0000",
    discountTotal: "0.0000",
    taxTotal: "1.3793",
    total: "10.0000",
    discountReason: null,
    note: null,
    createdByUserId: ids.user,
    createdByName: "Luis",
    completedByUserId: null,
    completedByName: null,
    createdAt: at,
    updatedAt: at,
    heldAt: at,
    completedAt: null,
    replayed: false,
    lines: [],
    payments: [],
    ...overrides,
  };
}

export function cashSession(overrides: Record<string, unknown> = {}) {
  const zero = "0.0000";
  return {
    id: ids.session,
    organizationId: ids.org,
    branchId: ids.branch,
    registerId: ids.register,
    branchName: "Centro",
    registerName: "Caja 1",
    status: "open",
    openedByUserId: ids.user,
    openedByName: "Luis",
    openedAt: at,
    openingAmount: "500.0000",
    closedByUserId: null,
    closedByName: null,
    closedAt: null,
    expectedCash: null,
    countedCash: null,
    difference: null,
    closeMode: null,
    openingNote: null,
    closingNote: null,
    createdAt: at,
    updatedAt: at,
    replayed: false,
    summary: {
      openingAmount: "500.0000",
      ticketCount: 0,
      salesTotal: zero,
      payments: { cash: zero, card: zero, bankTransfer: zero, other: zero, customerCredit: zero, total: zero },
      customerPayments: zero,
      supplierPayments: zero,
      manualIn: zero,
      manualOut: zero,
      expectedCash: null,
    },
    ...overrides,
  };
}

const words = {
  customerSingular: "Cliente",
  customerPlural: "Clientes",
  serviceSingular: "Servicio",
  servicePlural: "Servicios",
  saleSingular: "Venta",
  salePlural: "Ventas",
  appointmentPlural: "Citas",
  providerSingular: "Profesional",
};

export function businessProfile(overrides: Record<string, unknown> = {}) {
  return {
    organizationId: ids.org,
    profileKey: "grocery",
    profileVersion: 1,
    logoUrl: null,
    enabledFeatures: ["pos", "cash"],
    overrides: [],
    terminology: { ...words },
    terminologyOverrides: {},
    navigation: [{ id: "pos", featureKey: "pos", label: "Venta", requiredPermission: "sales.create", order: 0 }],
    featureRegistry: [{ key: "pos", label: "Venta", description: "Cobra en mostrador.", implemented: true }],
    presets: [
      {
        key: "grocery",
        version: 1,
        label: "Abarrotes",
        description: "Tienda de abarrotes.",
        recommendedFeatures: ["pos"],
        terminology: { ...words },
      },
    ],
    updatedAt: null,
    ...overrides,
  };
}

export function saleInput(overrides: Record<string, unknown> = {}) {
  return {
    branchId: ids.branch,
    warehouseId: ids.warehouse,
    registerId: ids.register,
    priceListId: ids.priceList,
    customerId: null,
    loyaltyPointsToRedeem: 0,
    lines: [{ variantId: ids.variant, priceMode: "retail" as const, presentationId: null, quantity: "1.0000" }],
    ...overrides,
  };
}
