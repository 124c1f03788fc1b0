// What one result or favorite card shows.
import { compactQuantity } from "../../core/decimal";
import type { PosLookupItem } from "../../core/records/counter";
import { isDefaultVariantTitle } from "../../core/records/variantName";

/** The selected presentation's name, else the variant name (none for a simple product's only variant), with the code or "Sin código". */
export function cardVariantText(item: PosLookupItem): string {
  const presentation = item.selectedPresentationId
    ? item.presentations.find((entry) => entry.id === item.selectedPresentationId)
    : undefined;
  const code = item.code ?? "Sin código";
  if (presentation) return `${presentation.name} · ${code}`;
  return isDefaultVariantTitle(item.variantName) ? code : `${item.variantName} · ${code}`;
}

/** "Servicio", "Stock <compact>" when stock is tracked and known, else "Sin control de stock". */
export function cardStockText(item: PosLookupItem): string {
  if (item.catalogKind === "service") return "Servicio";
  if (item.trackInventory && item.stock !== null) return `Stock ${compactQuantity(item.stock)}`;
  return "Sin control de stock";
}
