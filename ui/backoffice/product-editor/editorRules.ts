// Pure rules of a save: prices and their propagation, the code lists sent,
// repeated codes, initial stock, the checks before saving and the write body.
import type { ProductCode, ProductVariant } from "../../core/records/products";
import { barcodeToSend, detectBarcodeType, normalizeCode, type CodeType } from "../../core/records/productCodes";
import { combinationsOf, comboKey, type Combinations } from "./combinations";
import type { CodeFields, Combination, EditorForm } from "./editorForm";

const AMOUNT = /^\d{1,14}(\.\d{1,4})?$/;

export const isAmount = (text: string): boolean => AMOUNT.test(text.trim());

/** Two amounts compared without trailing zeros ("10.50" equals "10.5000"). */
export function sameAmount(a: string, b: string): boolean {
  const plain = (text: string) => {
    const trimmed = text.trim();
    return trimmed.includes(".") ? trimmed.replace(/0+$/, "").replace(/\.$/, "") : trimmed;
  };
  return plain(a) === plain(b);
}

/**
 * A new general price: every combination whose own price for the default list
 * equals the old general price takes the new one.
 */
export function propagateGeneralPrice(
  combos: Record<string, Combination>,
  defaultList: string,
  previous: string,
  next: string,
): Record<string, Combination> {
  const out: Record<string, Combination> = {};
  for (const [key, combo] of Object.entries(combos)) {
    const own = combo.prices[defaultList] ?? "";
    out[key] = own !== "" && sameAmount(own, previous) ? { ...combo, prices: { ...combo.prices, [defaultList]: next } } : combo;
  }
  return out;
}

export interface CodeEntry {
  codeType: CodeType;
  code: string;
  label?: string;
  isPrimary: boolean;
  generated?: boolean;
}

/**
 * The codes sent for a variant: its stored codes outside presentations, less the
 * first internal, the first sku and the first ean/upc/alternate (edited in the
 * fields), then the fields that are not blank. Exactly one is primary: the one
 * of the stored primary's type, else the first ean/upc, else internal, else sku,
 * else the first.
 */
export function variantCodeEntries(stored: readonly ProductCode[], fields: CodeFields): CodeEntry[] {
  const own = stored.filter((code) => code.presentationId === null);
  const dropped = new Set<ProductCode>();
  for (const types of [["internal"], ["sku"], ["ean", "upc", "alternate"]] as const) {
    const first = own.find((code) => (types as readonly string[]).includes(code.codeType));
    if (first) dropped.add(first);
  }
  const storedBarcode = own.find((code) => code.codeType === "ean" || code.codeType === "upc" || code.codeType === "alternate");
  const entries: CodeEntry[] = own
    .filter((code) => !dropped.has(code))
    .map((code) => ({ codeType: code.codeType, code: code.code, ...(code.label ? { label: code.label } : {}), isPrimary: false }));
  if (fields.internal.trim())
    entries.push({
      codeType: "internal",
      code: fields.internal.trim(),
      isPrimary: false,
      ...(fields.generated ? { generated: true } : {}),
    });
  if (fields.supplier.trim()) entries.push({ codeType: "sku", code: fields.supplier.trim(), isPrimary: false });
  if (fields.barcode.trim()) {
    const type = detectBarcodeType(fields.barcode, storedBarcode ?? null);
    entries.push({ codeType: type, code: barcodeToSend(fields.barcode, type), isPrimary: false });
  }
  const storedPrimary = own.find((code) => code.isPrimary);
  const primary =
    (storedPrimary && entries.find((entry) => entry.codeType === storedPrimary.codeType)) ??
    entries.find((entry) => entry.codeType === "ean" || entry.codeType === "upc") ??
    entries.find((entry) => entry.codeType === "internal") ??
    entries.find((entry) => entry.codeType === "sku") ??
    entries[0];
  return entries.map((entry) => ({ ...entry, isPrimary: entry === primary }));
}

/** The field ids ("simple.internal", "combo:<key>.barcode", "presentation:<key>") whose code repeats in the product. */
export function repeatedCodeFields(form: EditorForm, combinationKeys: readonly string[]): Set<string> {
  const fields: { id: string; code: string }[] = [];
  const add = (prefix: string, codes: CodeFields) => {
    fields.push(
      { id: `${prefix}.internal`, code: codes.internal },
      { id: `${prefix}.supplier`, code: codes.supplier },
      { id: `${prefix}.barcode`, code: codes.barcode },
    );
  };
  if (form.productType === "simple") {
    add("simple", form.codes);
    if (form.catalogKind === "stocked_product")
      for (const row of form.presentations) fields.push({ id: `presentation:${row.key}`, code: row.barcode });
  } else {
    for (const key of combinationKeys) {
      const combo = form.combos[key];
      if (!combo) continue;
      add(`combo:${key}`, combo.codes);
      for (const presentation of combo.stored?.presentations ?? [])
        if (presentation.status !== "archived")
          for (const code of presentation.codes) fields.push({ id: `combo:${key}.presentation:${presentation.id}`, code: code.code });
    }
  }
  const seen = new Map<string, string[]>();
  for (const field of fields) {
    const normal = normalizeCode(field.code);
    if (normal) seen.set(normal, [...(seen.get(normal) ?? []), field.id]);
  }
  return new Set([...seen.values()].filter((ids) => ids.length > 1).flat());
}

/** An initial stock's problem, or null (blank is fine). */
export function stockProblem(text: string, fractional: boolean, precision: number): string | null {
  const trimmed = text.trim();
  if (trimmed === "") return null;
  const decimals = Math.max(1, precision);
  const pattern = fractional ? new RegExp(`^(0|[1-9]\\d*)(\\.\\d{1,${decimals}})?$`) : /^(0|[1-9]\d*)$/;
  if (pattern.test(trimmed)) return null;
  return fractional
    ? `Revisa el stock inicial. Usa hasta ${decimals} decimales.`
    : "Revisa el stock inicial. Usa unidades enteras y positivas.";
}

/** A stock that is blank or zero is not sent. */
export const stockToSend = (text: string): string | null => (text.trim() === "" || /^0+(\.0*)?$/.test(text.trim()) ? null : text.trim());

export interface SaveContext {
  defaultList: string | null;
  /** A new product with "adjust inventory": its initial stock is checked and sent. */
  opensStock: boolean;
  /** The wholesale panel or the fiscal panel is still loading (or its save runs). */
  panelsBusy: boolean;
  wholesaleLoadFailed: boolean;
  /** A panel's pending change that may not be saved (the wholesale price). */
  panelProblem?: string | null;
}

/** The current combinations of a variant form. */
export const formCombinations = (form: EditorForm): Combinations => combinationsOf(form.mode, form.rows, form.colorFirst);

/** The first reason the form cannot be saved yet, or null. */
export function saveProblem(form: EditorForm, context: SaveContext): string | null {
  const combos = formCombinations(form);
  const keys = combos.combinations.map(comboKey);
  const otherPrices =
    form.productType === "simple" ? Object.values(form.prices) : keys.flatMap((key) => Object.values(form.combos[key]?.prices ?? {}));
  if (!isAmount(form.generalPrice) || otherPrices.some((price) => price.trim() !== "" && !isAmount(price)))
    return "Revisa los precios: usa un importe no negativo con hasta 4 decimales.";
  if (repeatedCodeFields(form, keys).size) return "Hay códigos repetidos dentro del producto. Corrígelos antes de guardar.";
  if (form.productType === "variant") {
    const color = form.mode === "colorSize";
    if (combos.repeated)
      return color
        ? "Cada color debe aparecer una sola vez y sus tallas no deben repetirse."
        : "Quita los valores repetidos de las opciones.";
    if (combos.incomplete || combos.empty || combos.combinations.length === 0)
      return color
        ? "Completa el color y las tallas de cada fila utilizada."
        : "Completa el nombre y los valores de cada opción utilizada.";
  }
  if (context.wholesaleLoadFailed) return "No se cargó el mayoreo. Reintenta antes de guardar.";
  if (context.panelsBusy) return "Espera a que terminen de cargar la imagen, el mayoreo y los datos fiscales.";
  if (context.panelProblem) return context.panelProblem;
  if (context.opensStock) {
    const stocks = form.productType === "simple" ? [form.stock] : keys.map((key) => form.combos[key]?.stock ?? "");
    for (const stock of stocks) {
      const problem = stockProblem(stock, form.fractional, form.precision);
      if (problem) return problem;
    }
    if (stocks.some((stock) => stockToSend(stock) !== null) && !form.warehouseId)
      return "Selecciona un almacén para registrar el stock inicial.";
  }
  return null;
}

type Json = string | number | boolean | null | Json[] | { [key: string]: Json };

const nonEmptyPrices = (prices: Record<string, string>) =>
  Object.entries(prices)
    .filter(([, amount]) => amount.trim() !== "")
    .map(([priceListId, amount]) => ({ priceListId, amount: amount.trim() }));

/**
 * A combination's prices: the general price under the default list, overridden
 * by the combination's own non-empty prices. The general price always belongs
 * to the default list, whichever list the combinations are showing.
 */
export function comboPrices(combo: Pick<Combination, "prices">, generalPrice: string, defaultList: string | null) {
  const merged: Record<string, string> = {};
  if (defaultList && generalPrice.trim()) merged[defaultList] = generalPrice.trim();
  for (const [list, amount] of Object.entries(combo.prices)) if (amount.trim()) merged[list] = amount.trim();
  return nonEmptyPrices(merged);
}

const storedPresentations = (variant: ProductVariant | null) =>
  (variant?.presentations ?? [])
    .filter((presentation) => presentation.status !== "archived")
    .map((presentation) => ({
      key: presentation.id,
      unitId: presentation.unitId,
      name: presentation.name,
      factorToBase: presentation.factorToBase,
      saleEnabled: presentation.saleEnabled,
      purchaseEnabled: presentation.purchaseEnabled,
      status: presentation.status,
      codes: presentation.codes.map((code) => ({ codeType: code.codeType, code: code.code, isPrimary: code.isPrimary })),
    }));

/** The product write body (the same for creation and update). */
export function productBody(
  form: EditorForm,
  defaultList: string | null,
  stored: { imageKey: string | null; imageUrl: string | null } | null,
) {
  const kind = form.catalogKind;
  const body: { [key: string]: Json } = {
    name: form.name.trim(),
    description: form.description.trim() === "" ? null : form.description.trim(),
    unitId: form.unitId,
    categoryId: form.categoryId || null,
    brandId: form.brandId || null,
    status: form.status,
    catalogKind: kind,
    trackInventory: kind === "stocked_product" && form.trackInventory,
    allowFractionalQuantity: form.fractional,
    quantityPrecision: form.fractional ? form.precision : 0,
    isFavorite: form.favorite,
    taxTreatment: form.tax === "exempt" ? "exempt" : "taxable",
    taxRate: form.tax === "exempt" ? "0.0000" : form.tax,
    taxIncluded: form.taxIncluded,
    imageUrl: stored?.imageKey ?? stored?.imageUrl ?? null,
    productType: form.productType,
  };
  if (form.productType === "simple") {
    const stocked = kind === "stocked_product";
    const simplePrices = { ...form.prices, ...(defaultList ? { [defaultList]: form.generalPrice } : {}) };
    body.codes = variantCodeEntries(form.storedCodes, form.codes) as unknown as Json;
    body.prices = nonEmptyPrices(simplePrices);
    body.presentations = stocked
      ? form.presentations
          .filter((row) => row.name.trim() !== "")
          .map((row) => ({
            key: row.key,
            unitId: row.unitId,
            name: row.name.trim(),
            factorToBase: row.factor.trim() || "1",
            saleEnabled: true,
            purchaseEnabled: true,
            status: "active",
            codes: row.barcode.trim() ? [{ codeType: "alternate", code: row.barcode.trim(), isPrimary: true }] : [],
          }))
      : [];
    body.components =
      kind === "bundle"
        ? form.components
            .filter((row) => row.variantId)
            .map((row) => ({ componentVariantId: row.variantId, quantityRequired: row.quantity.trim() || "1" }))
        : [];
    return body;
  }
  const combos = formCombinations(form);
  body.options = combos.options;
  body.variants = combos.combinations.map((values) => {
    const combo = form.combos[comboKey(values)] ?? emptyCombination(values);
    return {
      values,
      status: combo.status,
      codes: variantCodeEntries(combo.stored?.codes ?? [], combo.codes) as unknown as Json,
      prices: comboPrices(combo, form.generalPrice, defaultList),
      presentations: kind === "stocked_product" ? storedPresentations(combo.stored) : [],
      components:
        kind === "bundle"
          ? (combo.stored?.components ?? []).map((c) => ({
              componentVariantId: c.componentVariantId,
              quantityRequired: c.quantityRequired,
            }))
          : [],
    };
  }) as unknown as Json;
  return body;
}

export const emptyCombination = (values: string[]): Combination => ({
  values,
  codes: { internal: "", generated: false, supplier: "", barcode: "" },
  prices: {},
  status: "active",
  stock: "",
  stored: null,
});
