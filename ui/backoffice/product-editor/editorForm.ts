// The editor's working state, held only while the editor is open, and how it
// starts for a new product or from a stored one.
import type { PriceList, Unit } from "../../core/records/masterData";
import type { CatalogKind, Product, ProductCode, ProductVariant } from "../../core/records/products";
import type { CodeType } from "../../core/records/productCodes";
import { comboKey, rowsOfProduct, type CombinationMode, type OptionRow } from "./combinations";

export type TaxChoice = "exempt" | "0.0000" | "0.0800" | "0.1600";
export type ProductStatus = "active" | "inactive" | "archived";

export interface CodeFields {
  internal: string;
  /** The internal code was reserved by "Generar"/"Proponer" and not edited since. */
  generated: boolean;
  supplier: string;
  barcode: string;
}

export interface Combination {
  values: string[];
  codes: CodeFields;
  /** Own prices by price list id; empty text uses the general price. */
  prices: Record<string, string>;
  status: ProductStatus;
  stock: string;
  stored: ProductVariant | null;
}

export interface PresentationRow {
  key: string;
  /** The stored presentation's id; null for a new row. */
  id: string | null;
  unitId: string | null;
  name: string;
  factor: string;
  barcode: string;
}

export interface ComponentRow {
  key: string;
  variantId: string;
  quantity: string;
}

export interface PhotoItem {
  localId: string;
  /** The stored photo's key; null until uploaded. */
  key: string | null;
  previewUrl: string;
  file: File | null;
}

export interface EditorForm {
  name: string;
  description: string;
  categoryId: string;
  brandId: string;
  unitId: string;
  catalogKind: CatalogKind;
  trackInventory: boolean;
  fractional: boolean;
  precision: number;
  favorite: boolean;
  status: ProductStatus;
  tax: TaxChoice;
  taxIncluded: boolean;
  productType: "simple" | "variant";
  generalPrice: string;
  /** Simple product: the three code fields, a price per other list, presentations, components, stock. */
  codes: CodeFields;
  /** The simple product's stored codes: kept labels and extra codes are sent back. */
  storedCodes: ProductCode[];
  prices: Record<string, string>;
  presentations: PresentationRow[];
  components: ComponentRow[];
  stock: string;
  /** Variant product. */
  mode: CombinationMode;
  colorFirst: boolean;
  rows: OptionRow[];
  combos: Record<string, Combination>;
  /** The list whose prices the combinations show ("Editar precios de la lista"). */
  comboList: string;
  warehouseId: string;
  photos: PhotoItem[];
  published: boolean;
  collectionIds: string[];
}

export const EMPTY_CODES: CodeFields = { internal: "", generated: false, supplier: "", barcode: "" };

/** The active default list, else the first active list; null without any. */
export function defaultPriceList(lists: readonly PriceList[]): PriceList | null {
  const active = lists.filter((list) => list.status === "active");
  return active.find((list) => list.isDefault) ?? active[0] ?? null;
}

/** The active unit coded "PZA" (any case), else the first active unit. */
export function defaultUnit(units: readonly Unit[]): Unit | null {
  const active = units.filter((unit) => unit.status === "active");
  return active.find((unit) => unit.code.toUpperCase() === "PZA") ?? active[0] ?? null;
}

/** A stored amount as the editor shows it: zeros after the second decimal removed (10.5000 → 10.50). */
export function priceText(amount: string): string {
  const [whole, fraction = ""] = amount.split(".");
  const trimmed = fraction.replace(/0+$/, "");
  return trimmed.length <= 2 ? `${whole}.${fraction.slice(0, 2).padEnd(2, "0")}` : `${whole}.${trimmed}`;
}

export function taxChoiceOf(product: Pick<Product, "taxTreatment" | "taxRate">): TaxChoice {
  if (product.taxTreatment === "exempt") return "exempt";
  if (product.taxRate === "0.0000" || product.taxRate === "0.0800") return product.taxRate;
  return "0.1600";
}

/** The three edited codes of a variant: its first internal, first sku and first ean/upc/alternate outside presentations. */
export function codeFieldsOf(codes: readonly ProductCode[]): CodeFields {
  const own = codes.filter((code) => code.presentationId === null);
  const first = (types: readonly CodeType[]) => own.find((code) => types.includes(code.codeType))?.code ?? "";
  return { internal: first(["internal"]), generated: false, supplier: first(["sku"]), barcode: first(["ean", "upc", "alternate"]) };
}

const pricesOf = (variant: ProductVariant): Record<string, string> =>
  Object.fromEntries(variant.prices.map((price) => [price.priceListId, priceText(price.amount)]));

export interface FormStart {
  units: readonly Unit[];
  priceLists: readonly PriceList[];
  services: boolean;
  fashion: boolean;
  warehouseId: string;
  newId: () => string;
}

export function newForm(start: FormStart): EditorForm {
  const list = defaultPriceList(start.priceLists);
  const variant = start.fashion && !start.services;
  return {
    name: "",
    description: "",
    categoryId: "",
    brandId: "",
    unitId: defaultUnit(start.units)?.id ?? "",
    catalogKind: start.services ? "service" : "stocked_product",
    trackInventory: !start.services,
    fractional: false,
    precision: 0,
    favorite: false,
    status: "active",
    tax: "0.1600",
    taxIncluded: true,
    productType: variant ? "variant" : "simple",
    generalPrice: "",
    codes: EMPTY_CODES,
    storedCodes: [],
    prices: {},
    presentations: [],
    components: [],
    stock: "",
    mode: "colorSize",
    colorFirst: true,
    rows: [{ id: start.newId(), name: "", values: "" }],
    combos: {},
    comboList: list?.id ?? "",
    warehouseId: start.warehouseId,
    photos: [],
    published: false,
    collectionIds: [],
  };
}

export function formOfProduct(product: Product, start: FormStart): EditorForm {
  const base = newForm(start);
  const list = defaultPriceList(start.priceLists);
  const first = product.variants.find((variant) => variant.status !== "archived") ?? product.variants[0];
  const firstPrices = first ? pricesOf(first) : {};
  const photos: PhotoItem[] = product.images?.length
    ? product.images.map((image) => ({ localId: start.newId(), key: image.key, previewUrl: image.url ?? "", file: null }))
    : product.imageUrl
      ? [{ localId: start.newId(), key: product.imageKey ?? product.imageUrl, previewUrl: product.imageUrl, file: null }]
      : [];
  const form: EditorForm = {
    ...base,
    name: product.name,
    description: product.description ?? "",
    categoryId: product.categoryId ?? "",
    brandId: product.brandId ?? "",
    unitId: product.unitId,
    catalogKind: product.catalogKind,
    trackInventory: product.trackInventory,
    fractional: product.allowFractionalQuantity,
    precision: product.quantityPrecision,
    favorite: product.isFavorite,
    status: product.status,
    tax: taxChoiceOf(product),
    taxIncluded: product.taxIncluded,
    productType: product.productType,
    generalPrice: list ? (firstPrices[list.id] ?? "") : "",
    photos,
  };
  if (product.productType === "simple" && first) {
    form.codes = codeFieldsOf(first.codes);
    form.storedCodes = first.codes;
    form.prices = firstPrices;
    form.presentations = first.presentations
      .filter((presentation) => presentation.status !== "archived")
      .map((presentation) => ({
        key: presentation.id,
        id: presentation.id,
        unitId: presentation.unitId,
        name: presentation.name,
        factor: presentation.factorToBase.replace(/\.?0+$/, ""),
        barcode: presentation.codes[0]?.code ?? "",
      }));
    form.components = first.components.map((component) => ({
      key: start.newId(),
      variantId: component.componentVariantId,
      quantity: component.quantityRequired.replace(/\.?0+$/, ""),
    }));
    return form;
  }
  const live = product.variants.filter((variant) => variant.status !== "archived");
  const shape = rowsOfProduct(
    product.options.map((option) => ({ name: option.name, values: option.values.map((value) => value.value) })),
    live,
    start.newId,
  );
  form.mode = shape.mode;
  form.colorFirst = shape.colorFirst;
  form.rows = shape.rows.length ? shape.rows : base.rows;
  form.combos = Object.fromEntries(
    live.map((variant) => [
      comboKey(variant.values),
      {
        values: variant.values,
        codes: codeFieldsOf(variant.codes),
        prices: pricesOf(variant),
        status: variant.status,
        stock: "",
        stored: variant,
      },
    ]),
  );
  return form;
}
