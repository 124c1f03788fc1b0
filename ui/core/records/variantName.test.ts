import { describe, expect, it } from "vitest";
import { productAndVariant, variantTitleOrProduct } from "./variantName";

describe("variant names people see", () => {
  it.each([
    ["Leche entera", "Default", "Leche entera", "Leche entera"],
    ["Playera", "Rojo / M", "Rojo / M", "Playera · Rojo / M"],
    // Only the service's exact word stands for the single variant.
    ["Vaso", "default", "default", "Vaso · default"],
  ])("%s / %s", (product, variant, title, label) => {
    expect(variantTitleOrProduct(variant, product)).toBe(title);
    expect(productAndVariant(product, variant)).toBe(label);
  });
});
