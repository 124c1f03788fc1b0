import { describe, expect, it } from "vitest";
import { capabilityInputs } from "../../test/capabilityInputs";
import { saleScreenCapabilities } from "./capabilities";

describe("sale screen capabilities", () => {
  it.each([
    ["cash.open without cash in the list", ["sales.create", "cash.open"], { openCashSession: false }],
    ["products from the counter", ["sales.create", "products.manage"], { createProduct: true }],
    ["no products without products.manage", ["sales.create"], { createProduct: false }],
  ])("%s", (_name, permissions, expected) => {
    expect(saleScreenCapabilities(capabilityInputs(permissions))).toMatchObject(expected);
  });
});
