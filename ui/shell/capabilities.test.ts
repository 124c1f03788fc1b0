import { describe, expect, it } from "vitest";
import { parseBusinessProfile, type BusinessType } from "../core/records/businessProfile";
import { businessProfile } from "../test/recordFixtures";
import { catalogCapabilities, customerCapabilities, purchaseCapabilities, saleScreenCapabilities } from "./capabilities";
import { shellModules } from "./navigation/modules";

function inputs(permissions: string[], type: BusinessType = "grocery", enabledFeatures: string[] = []) {
  const profile = parseBusinessProfile(
    businessProfile({
      profileKey: type,
      enabledFeatures,
      navigation: [
        { id: "pos", featureKey: "pos", label: "Venta", requiredPermission: "sales.create", order: 0 },
        { id: "products", featureKey: "products", label: "Productos", requiredPermission: "products.manage", order: 1 },
      ],
    }),
  );
  return { permissions, profile, modules: shellModules({ profile, permissions, hasReleaseChecker: true }) };
}

describe("capabilities", () => {
  it.each([
    ["cash.open without cash in the list", ["sales.create", "cash.open"], { openCashSession: false }],
    ["products from the counter", ["sales.create", "products.manage"], { createProduct: true }],
    ["no products without products.manage", ["sales.create"], { createProduct: false }],
  ])("sale screen: %s", (_name, permissions, expected) => {
    expect(saleScreenCapabilities(inputs(permissions))).toMatchObject(expected);
  });

  it.each([
    ["barber", "products", "services"],
    ["barber", "physical-products", "products"],
    ["grocery", "products", "products"],
  ] as const)("catalog mode for %s opened as %s is %s", (type, moduleId, mode) => {
    expect(catalogCapabilities(inputs(["products.manage"], type), moduleId).mode).toBe(mode);
  });

  it.each([
    [[], { manageCredit: false, viewLoyalty: false }],
    [["customer_credit", "loyalty"], { manageCredit: true, viewLoyalty: true }],
  ])("customer features %j", (features, expected) => {
    expect(customerCapabilities(inputs(["customer_credit.manage", "loyalty.view"], "grocery", features))).toMatchObject(expected);
  });

  it("purchases open on suppliers as the suppliers module", () => {
    expect(purchaseCapabilities(inputs([]), "suppliers").openOnSuppliers).toBe(true);
    expect(purchaseCapabilities(inputs([]), "purchases").openOnSuppliers).toBe(false);
  });
});
