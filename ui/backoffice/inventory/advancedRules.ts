// Rules of the advanced panel: the variant options, the count capture, and how alerts and lots
// read.
import type { InventoryLot, InventoryRow, StockAlertStatus, StockCount } from "../../core/records/inventory";
import type { Product } from "../../core/records/products";
import type { Tone } from "../../kit";
import { readQuantity, shownQuantity } from "./inventoryRules";

export interface VariantOption {
  variantId: string;
  label: string;
  code: string | null;
  trackLots: boolean;
}

/** Every active variant of an active product that keeps stock: "{product} · {variant}" with its primary code, else its first. */
export function variantOptions(products: readonly Product[]): VariantOption[] {
  return products
    .filter((product) => product.trackInventory)
    .flatMap((product) =>
      product.variants
        .filter((variant) => variant.status === "active")
        .map((variant) => ({
          variantId: variant.id,
          label: `${product.name} · ${variant.title}`,
          code: (variant.codes.find((code) => code.isPrimary) ?? variant.codes[0])?.code ?? null,
          trackLots: variant.trackLots,
        })),
    );
}

export const optionLabel = (option: VariantOption): string => `${option.label} · ${option.code ?? "sin código"}`;

/** Options whose label or code holds the text (case-insensitive, es-MX). */
export function filterOptions(options: readonly VariantOption[], text: string): VariantOption[] {
  const wanted = text.trim().toLocaleLowerCase("es-MX");
  if (!wanted) return [...options];
  return options.filter(
    (option) => option.label.toLocaleLowerCase("es-MX").includes(wanted) || (option.code ?? "").toLocaleLowerCase("es-MX").includes(wanted),
  );
}

/** The lots' default variant: the first that tracks lots, else the first. */
export const defaultLotVariant = (options: readonly VariantOption[]): string =>
  (options.find((o) => o.trackLots) ?? options[0])?.variantId ?? "";

/** The counted fields as the count arrives: its counted quantities, blank where none. */
export function capturedFields(count: StockCount): Record<string, string> {
  return Object.fromEntries(
    count.lines.map((line) => [line.variantId, line.countedQuantity === null ? "" : shownQuantity(line.countedQuantity)]),
  );
}

export interface CaptureResult {
  lines: { variantId: string; countedQuantity: string }[];
  /** A field that holds text that is not a quantity. */
  problem: string | null;
}

/**
 * "Guardar captura": only the lines someone entered. A blank field is a line not counted yet,
 * never a counted zero, so completing the count leaves its stock alone.
 */
export function captureLines(count: StockCount, fields: Readonly<Record<string, string>>): CaptureResult {
  const lines: CaptureResult["lines"] = [];
  for (const line of count.lines) {
    const text = (fields[line.variantId] ?? "").trim();
    if (text === "") continue;
    if (readQuantity(text) === null || !/^\d+(?:\.\d{1,4})?$/.test(text)) {
      return { lines: [], problem: `Revisa la cantidad de ${line.productName}: usa una cantidad no negativa con máximo 4 decimales.` };
    }
    lines.push({ variantId: line.variantId, countedQuantity: text });
  }
  return { lines, problem: lines.length === 0 ? "Escribe al menos una cantidad contada." : null };
}

export const ALERT_LABELS: Record<StockAlertStatus, string> = {
  normal: "Normal",
  low: "Bajo mínimo",
  reorder: "Reorden",
  out_of_stock: "Agotado",
  overstock: "Excedido",
};

export const alertTone = (status: StockAlertStatus): Tone =>
  status === "normal" ? "success" : status === "overstock" ? "info" : "warning";

export const COUNT_STATUS_LABELS: Record<StockCount["status"], string> = {
  draft: "Borrador",
  counting: "En conteo",
  completed: "Completado",
  cancelled: "Cancelado",
};

export const COUNT_MODE_LABELS: Record<StockCount["mode"], string> = { normal: "Normal", blind: "Ciego" };

export const countTone = (status: StockCount["status"]): Tone =>
  status === "completed" ? "success" : status === "cancelled" ? "neutral" : "warning";

export const EXPIRY_LABELS: Record<InventoryLot["expiryStatus"], string> = {
  expired: "Caducado",
  expiring_soon: "Próximo a caducar",
  valid: "Vigente",
};

export const expiryTone = (status: InventoryLot["expiryStatus"]): Tone =>
  status === "expired" ? "danger" : status === "expiring_soon" ? "warning" : "success";

const RECEIVED = new Intl.DateTimeFormat("es-MX", { dateStyle: "medium" });

/** The lot's lines as listed. */
export function lotLines(lot: InventoryLot) {
  return {
    title: `${lot.lotCode} · ${lot.productName}`,
    origin: `${lot.warehouseName} · recibido ${RECEIVED.format(new Date(lot.acquiredAt))} · proveedor ${lot.supplierName ?? "—"}`,
    stock: `Stock ${shownQuantity(lot.quantity)}`,
    history: `Recibido ${shownQuantity(lot.received)} · vendido ${shownQuantity(lot.sold)} · transferido ${shownQuantity(
      lot.transferredOut,
    )} · ajustado ${shownQuantity(lot.adjusted)}`,
  };
}

/** The days threshold as sent: the number typed, else 30. */
export function thresholdDays(text: string): number {
  const value = Number(text.trim());
  return Number.isInteger(value) && value >= 1 && value <= 3650 ? value : 30;
}

/** Lot tracking may flip only while no loaded row of the variant holds stock. */
export const canFlipLots = (rows: readonly InventoryRow[], variantId: string): boolean =>
  !rows.some((row) => row.variantId === variantId && (readQuantity(row.quantity) ?? 0n) !== 0n);

/** The policy body: an empty optional is sent as null. */
export function policyRequest(form: { minimum: string; reorder: string; maximum: string; preferred: string }) {
  const optional = (text: string) => (text.trim() === "" ? null : text.trim());
  return {
    minimumStock: form.minimum.trim(),
    reorderPoint: form.reorder.trim(),
    maximumStock: optional(form.maximum),
    preferredStock: optional(form.preferred),
  };
}
