// Records for the catalog's tests, each builder taking overrides.
import type { InventoryMovement, InventoryRow } from "../../core/records/inventory";
import type { Warehouse } from "../../core/records/masterData";
import type { ImportAnalysis, ImportRow } from "../../core/records/productImport";
import type { Product, ProductSummary, ProductVariant } from "../../core/records/products";
import { at, ids } from "../../test/recordFixtures";

export const productIds = {
  coffee: "c0ffee00-0000-4000-8000-000000000001",
  tea: "c0ffee00-0000-4000-8000-000000000002",
  redM: "c0ffee00-0000-4000-8000-0000000000a1",
  blueL: "c0ffee00-0000-4000-8000-0000000000a2",
  otherWarehouse: "c0ffee00-0000-4000-8000-0000000000b1",
} as const;

export function summary(overrides: Partial<ProductSummary> = {}): ProductSummary {
  return {
    id: productIds.coffee,
    name: "Café molido 500 g",
    imageUrl: null,
    status: "active",
    productType: "simple",
    catalogKind: "stocked_product",
    categoryName: "Abarrotes",
    primaryCode: "7501000000017",
    defaultPrice: "89.5000",
    variantCount: 1,
    isFavorite: false,
    updatedAt: at,
    ...overrides,
  };
}

export function variant(overrides: Partial<ProductVariant> = {}): ProductVariant {
  return {
    id: ids.variant,
    title: "Default",
    isDefault: true,
    trackLots: false,
    status: "active",
    values: [],
    codes: [{ id: ids.operation, codeType: "internal", code: "VK-0001", label: null, isPrimary: true, presentationId: null }],
    prices: [{ priceListId: ids.priceList, amount: "89.5000" }],
    presentations: [],
    components: [],
    estimatedComponentCost: null,
    ...overrides,
  };
}

export function product(overrides: Partial<Product> = {}): Product {
  return {
    id: productIds.coffee,
    organizationId: ids.org,
    name: "Café molido 500 g",
    description: null,
    imageUrl: null,
    imageKey: null,
    status: "active",
    productType: "simple",
    catalogKind: "stocked_product",
    categoryId: null,
    brandId: null,
    unitId: ids.user,
    trackInventory: true,
    allowFractionalQuantity: false,
    quantityPrecision: 0,
    isFavorite: false,
    taxTreatment: "taxable",
    taxRate: "0.1600",
    taxIncluded: true,
    options: [],
    variants: [variant()],
    createdAt: at,
    updatedAt: at,
    ...overrides,
  };
}

export function warehouse(overrides: Partial<Warehouse> = {}): Warehouse {
  return {
    id: ids.warehouse,
    branchId: ids.branch,
    name: "Bodega principal",
    code: "PRIN",
    status: "active",
    isDefault: true,
    ...overrides,
  };
}

export function inventoryRow(quantity: string, overrides: Partial<InventoryRow> = {}): InventoryRow {
  const { isDefault: _isDefault, ...where } = warehouse();
  return {
    warehouse: where,
    productId: productIds.coffee,
    productName: "Café molido 500 g",
    variantId: ids.variant,
    variantTitle: "Default",
    variantStatus: "active",
    trackLots: false,
    primaryCode: null,
    quantity,
    reservedQuantity: "0.0000",
    availableQuantity: quantity,
    ...overrides,
  };
}

export function movement(createdAt: string, overrides: Partial<InventoryMovement> = {}): InventoryMovement {
  return {
    id: ids.sale,
    operationId: ids.operation,
    warehouseId: ids.warehouse,
    warehouseName: "Bodega principal",
    variantId: ids.variant,
    productName: "Café molido 500 g",
    variantTitle: "Default",
    type: "adjustment_in",
    quantityDelta: "3.0000",
    resultingQuantity: "5.0000",
    reasonCode: "count_correction",
    note: null,
    performedByName: "Dueño",
    createdAt,
    ...overrides,
  };
}

export function importRow(sourceRow: number, overrides: Partial<ImportRow> = {}): ImportRow {
  return {
    sourceRow,
    decision: "import",
    productName: `Playera ${sourceRow}`,
    originalName: `PLAYERA ${sourceRow}`,
    sourceCode: `PL-${sourceRow}`,
    sourceCodes: [{ code: `PL-${sourceRow}` }],
    department: "Ropa",
    color: "Rojo",
    size: "M",
    suggestedSizes: [],
    range: "",
    price: "199.0000",
    wholesaleFrom: null,
    wholesalePrice: null,
    cost: null,
    stock: "4",
    confidence: "high",
    reasons: [],
    issues: [],
    ...overrides,
  };
}

export function analysis(rows: ImportRow[], overrides: Partial<ImportAnalysis> = {}): ImportAnalysis {
  return {
    sourceSystem: "Excel",
    sourceImportId: "imp-1",
    summary: {
      read: rows.length,
      proposedProducts: rows.length,
      proposedVariants: rows.length,
      ready: rows.length,
      review: 0,
      conflicts: 0,
      missing: 0,
    },
    departmentSuggestions: [{ sourceValue: "Ropa", target: "category", confidence: "high" }],
    rows,
    ...overrides,
  };
}
