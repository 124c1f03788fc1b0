// What one result or favorite card shows.
import { compactQuantity } from "../../core/decimal";
import type { PosLookupItem } from "../../core/records/counter";

/** The selected presentation's name, else the variant name, with the code or "Sin código". */
export function cardVariantText(item: PosLookupItem): string {
  const presentation = item.selectedPresentationId
    ? item.presentations.find((entry) => entry.id === item.selectedPresentationId)
    : undefined;
  return `${presentation?.name ?? item.variantName} · ${item.code ?? "Sin código"}`;
}

/** "Servicio", "Stock <compact>" when stock is tracked and known, else "Sin control de stock". */
export function cardStockText(item: PosLookupItem): string {
  if (item.catalogKind === "service") return "Servicio";
  if (item.trackInventory && item.stock !== null) return `Stock ${compactQuantity(item.stock)}`;
  return "Sin control de stock";
}
