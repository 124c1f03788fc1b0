// The labels screen's rules: the print queue and its limits, the presets, the
// editor's form, and how one label is laid out and described.
import { formatMoneyText } from "../../kit";
import type { LabelCode, LabelConfig, LabelTemplate, LabelVariant, Symbology } from "../../core/records/labels";
import { bestPrintableCode } from "../../core/records/printableCode";
import type { PriceList } from "../../core/records/masterData";
import { isDefaultVariantTitle } from "../../core/records/variantName";

export const MAX_ENTRIES = 50;
export const MAX_LABELS = 1000;
export const MAX_QUANTITY = 500;
export const LIMIT_MESSAGE = "Reduce la cola a un máximo de 1,000 etiquetas por impresión.";

export interface QueueEntry {
  variant: LabelVariant;
  quantity: number;
  codeId: string | null;
  symbology: Symbology;
}

/** The queue with the variant added at its end (quantity 1, its best code, automatic symbology), unless queued or full. */
export function addToQueue(queue: readonly QueueEntry[], variant: LabelVariant): QueueEntry[] {
  if (queue.length >= MAX_ENTRIES || queue.some((entry) => entry.variant.variantId === variant.variantId)) return [...queue];
  return [...queue, { variant, quantity: 1, codeId: bestPrintableCode(variant.codes)?.id ?? null, symbology: "auto" }];
}

/** A typed quantity within 1 to 500; anything unreadable counts as 1. */
export function clampQuantity(typed: string): number {
  const value = Math.trunc(Number(typed));
  if (!Number.isFinite(value) || typed.trim() === "" || value < 1) return 1;
  return Math.min(MAX_QUANTITY, value);
}

export const totalLabels = (queue: readonly QueueEntry[]): number => queue.reduce((sum, entry) => sum + entry.quantity, 0);

/** Printing needs a template and a total from 1 to 1000. */
export const canPrint = (queue: readonly QueueEntry[], template: LabelTemplate | null): boolean => {
  const total = totalLabels(queue);
  return template !== null && total >= 1 && total <= MAX_LABELS;
};

/** "<entries> productos o tallas · <labels> etiquetas". */
export const queueSummary = (queue: readonly QueueEntry[]): string =>
  `${queue.length} productos o tallas · ${totalLabels(queue)} etiquetas`;

export const selectedCode = (entry: QueueEntry): LabelCode | null => entry.variant.codes.find((code) => code.id === entry.codeId) ?? null;

/** Each queued variant replaced by its fresh row (prices of the new list); entries without one stay. */
export const refreshQueue = (queue: readonly QueueEntry[], rows: readonly LabelVariant[]): QueueEntry[] =>
  queue.map((entry) => {
    const fresh = rows.find((row) => row.variantId === entry.variant.variantId);
    return fresh ? { ...entry, variant: fresh } : entry;
  });

/** A generated code joins the entry's variant, is selected and prints as Code 128. */
export const withGeneratedCode = (entry: QueueEntry, code: LabelCode): QueueEntry => ({
  ...entry,
  variant: { ...entry.variant, codes: [...entry.variant.codes, code] },
  codeId: code.id,
  symbology: "code128",
});

export const CODE_TYPE_LABELS: Readonly<Record<string, string>> = {
  internal: "Código interno",
  alternate: "Código alterno",
  sku: "SKU",
  supplier: "Clave del proveedor",
  ean: "EAN",
  upc: "UPC",
};

/** "Principal · <presentation> (<factor> base) · <type> · <code>", the first two parts when they apply. */
export function codeOptionLabel(code: LabelCode): string {
  let text = code.isPrimary ? "Principal · " : "";
  if (code.presentationName) text += `${code.presentationName} (${code.factorToBase ?? "1"} base) · `;
  return `${text}${CODE_TYPE_LABELS[code.codeType] ?? code.codeType} · ${code.code}`;
}

export const SYMBOLOGY_OPTIONS: ReadonlyArray<{ value: Symbology; label: string }> = [
  { value: "auto", label: "Automática" },
  { value: "code128", label: "Código de barras estándar" },
  { value: "ean13", label: "EAN-13" },
  { value: "upca", label: "UPC-A" },
];

/** The drawn size: landscape puts the longer side across, portrait the shorter. */
export function drawnSize(template: Pick<LabelTemplate, "widthMm" | "heightMm" | "orientation">): { widthMm: number; heightMm: number } {
  const long = Math.max(template.widthMm, template.heightMm);
  const short = Math.min(template.widthMm, template.heightMm);
  return template.orientation === "landscape" ? { widthMm: long, heightMm: short } : { widthMm: short, heightMm: long };
}

/** The entry's symbology, or the template's when the entry's is automatic. */
export const effectiveSymbology = (entry: QueueEntry, template: LabelTemplate): Symbology =>
  entry.symbology === "auto" ? template.defaultSymbology : entry.symbology;

/** "<name>: <value>" joined by " · ". */
export const optionsText = (variant: LabelVariant): string =>
  [...variant.options]
    .sort((a, b) => a.position - b.position)
    .map((option) => `${option.name}: ${option.value}`)
    .join(" · ");

/** es-MX currency with 2 to 4 fraction digits, or "Sin precio". */
export const labelPrice = (price: string | null | undefined, currency: string): string =>
  price === null || price === undefined ? "Sin precio" : formatMoneyText(price, currency, { maximumFractionDigits: 4 });

/** The variant's name as a label shows it: none for a simple product's only variant ("Default"). */
export const shownVariantName = (variant: Pick<LabelVariant, "variantName">): string =>
  isDefaultVariantTitle(variant.variantName) ? "" : variant.variantName;

/** "<product> <variant>", or the product alone for its only variant. */
export const entryName = (variant: Pick<LabelVariant, "productName" | "variantName">): string =>
  [variant.productName, shownVariantName(variant)].filter(Boolean).join(" ");

/** "Salida accesible: <product> <variant>, <quantity>; …." or "ninguna etiqueta". */
export function accessibleOutput(queue: readonly QueueEntry[]): string {
  const parts = queue.map((entry) => `${entryName(entry.variant)}, ${entry.quantity}`);
  return `Salida accesible: ${parts.length ? parts.join("; ") : "ninguna etiqueta"}.`;
}

/** The active lists; the chosen one is the default active list, else the first active. */
export function activePriceLists(lists: readonly PriceList[]): { lists: PriceList[]; chosen: PriceList | null } {
  const active = lists.filter((list) => list.status === "active");
  return { lists: active, chosen: active.find((list) => list.isDefault) ?? active[0] ?? null };
}

export interface TemplatePreset {
  name: string;
  widthMm: number;
  heightMm: number;
  barcodeHeightMm: number;
  fields: ReadonlyArray<"product" | "variant" | "options" | "brand" | "price" | "code">;
  nameLines: 1 | 2 | 3;
  priceFontSizePt: number;
}

const ALL_FIELDS = ["product", "variant", "options", "brand", "price", "code"] as const;

export const PRESETS: readonly TemplatePreset[] = [
  { name: "Ropa compacta", widthMm: 50, heightMm: 30, barcodeHeightMm: 10, fields: ALL_FIELDS, nameLines: 2, priceFontSizePt: 14 },
  {
    name: "Precio destacado",
    widthMm: 50,
    heightMm: 25,
    barcodeHeightMm: 8,
    fields: ["product", "price"],
    nameLines: 2,
    priceFontSizePt: 20,
  },
  { name: "Código básico", widthMm: 40, heightMm: 25, barcodeHeightMm: 11, fields: ["code"], nameLines: 1, priceFontSizePt: 12 },
  { name: "Producto completo", widthMm: 60, heightMm: 40, barcodeHeightMm: 13, fields: ALL_FIELDS, nameLines: 3, priceFontSizePt: 16 },
];

/** The create request of a preset: landscape, automatic symbology, centred, no custom text, no logo. */
export function presetInput(preset: TemplatePreset): Record<string, unknown> {
  const has = (field: TemplatePreset["fields"][number]) => preset.fields.includes(field);
  const config: LabelConfig = {
    version: 1,
    showProductName: has("product"),
    showVariant: has("variant"),
    showOptions: has("options"),
    showBrand: has("brand"),
    showPrice: has("price"),
    showHumanReadableCode: has("code"),
    showLogo: false,
    productNameMaxLines: preset.nameLines,
    priceFontSizePt: preset.priceFontSizePt,
    alignment: "center",
    customText: null,
  };
  return {
    name: preset.name,
    widthMm: preset.widthMm,
    heightMm: preset.heightMm,
    orientation: "landscape",
    defaultSymbology: "auto",
    barcodeHeightMm: preset.barcodeHeightMm,
    config,
  };
}

export const templateOptionLabel = (template: LabelTemplate): string => `${template.name} · ${template.widthMm}×${template.heightMm} mm`;

/** The editor's save request: name, sizes, bar height, orientation, symbology and the whole configuration. */
export function templateUpdate(form: LabelTemplate): Record<string, unknown> {
  const custom = form.config.customText?.trim() ?? "";
  return {
    name: form.name.trim(),
    widthMm: form.widthMm,
    heightMm: form.heightMm,
    barcodeHeightMm: form.barcodeHeightMm,
    orientation: form.orientation,
    defaultSymbology: form.defaultSymbology,
    config: { ...form.config, customText: custom === "" ? null : custom },
  };
}

/** The editor's problem with the form, or null. */
export function templateProblem(form: LabelTemplate): string | null {
  const name = form.name.trim();
  if (name === "" || name.length > 120) return "Captura un nombre de hasta 120 caracteres.";
  if (!(form.widthMm >= 20 && form.widthMm <= 200)) return "El ancho debe estar entre 20 y 200 mm.";
  if (!(form.heightMm >= 15 && form.heightMm <= 200)) return "El alto debe estar entre 15 y 200 mm.";
  if (!(form.barcodeHeightMm >= 5 && form.barcodeHeightMm <= 80)) return "El alto del barcode debe estar entre 5 y 80 mm.";
  if (form.barcodeHeightMm >= form.heightMm) return "La altura del barcode debe ser menor que la etiqueta.";
  if ((form.config.customText ?? "").trim().length > 120) return "El texto fijo admite hasta 120 caracteres.";
  return null;
}

/** The labels handed to a label printer: one per copy. */
export function printerLabels(queue: readonly QueueEntry[], template: LabelTemplate) {
  const size = { widthMm: template.widthMm, heightMm: template.heightMm };
  return queue.flatMap((entry) =>
    Array.from({ length: entry.quantity }, () => ({
      title: entry.variant.productName,
      code: selectedCode(entry)?.code ?? "",
      price: entry.variant.price ?? null,
      ...size,
    })),
  );
}
