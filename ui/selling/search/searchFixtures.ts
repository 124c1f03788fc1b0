// Lookup rows and controllable replies for the search and scanning tests.
import type { PosLookupItem } from "../../core/records/counter";
import { deferred, type Deferred } from "../../test/deferred";

export { deferred, type Deferred };

let counter = 0;

export function lookupRow(overrides: Partial<PosLookupItem> = {}): PosLookupItem {
  counter += 1;
  const n = String(counter).padStart(12, "0");
  return {
    productId: `00000000-0000-4000-8000-${n}`,
    productName: "Café molido",
    description: null,
    imageUrl: null,
    catalogKind: "stocked_product",
    variantId: `00000000-0000-4000-9000-${n}`,
    variantName: "500 g",
    code: "7501234567893",
    price: "89.5000",
    wholesalePrice: null,
    basePrice: "89.5000",
    priceListId: "00000000-0000-4000-a000-000000000001",
    priceListName: "General",
    unitName: "pieza",
    baseUnitName: "pieza",
    brandName: null,
    allowFractionalQuantity: false,
    quantityPrecision: 0,
    trackInventory: true,
    isFavorite: false,
    stock: "12.0000",
    availableQuantity: "12.0000",
    exactCodeMatch: false,
    selectedPresentationId: null,
    presentations: [],
    ...overrides,
  };
}
