// Lookup rows and controllable replies for the search and scanning tests.
import type { PosLookupItem } from "../../core/records/counter";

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

export interface Deferred<T> {
  promise: Promise<T>;
  resolve(value: T): void;
  reject(reason: unknown): void;
}

export function deferred<T>(): Deferred<T> {
  let resolve!: (value: T) => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<T>((yes, no) => {
    resolve = yes;
    reject = no;
  });
  return { promise, resolve, reject };
}
