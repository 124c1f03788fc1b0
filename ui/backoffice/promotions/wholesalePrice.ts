// A product's wholesale configuration from one price field (the editor's
// "Precio mayoreo" and the wholesale table), and its checks before saving.
// Blanking the price disables wholesale but keeps the tiers, so that they
// return when a price is entered again.
import type { WholesaleTier } from "../../core/records/promotions";

export interface WholesaleDraft {
  enabled: boolean;
  tiers: WholesaleTier[];
}

export function wholesaleFromPrice(
  price: string,
  stored: WholesaleTier[],
  newId: () => string = () => crypto.randomUUID(),
): WholesaleDraft {
  const text = price.trim();
  if (text === "") return { enabled: false, tiers: stored };
  if (stored.length === 0) return { enabled: true, tiers: [{ id: newId(), fromQuantity: "1", unitPrice: text }] };
  const [first, ...rest] = stored;
  return { enabled: true, tiers: [{ ...first!, unitPrice: text }, ...rest] };
}

const WHOLE = /^[1-9]\d{0,13}$/;
const PRICE = /^(0|[1-9]\d{0,13})(\.\d{1,4})?$/;

/** The first broken rule, tier by tier in order; null when the configuration may be saved. */
export function wholesaleProblem(draft: WholesaleDraft): string | null {
  if (!draft.enabled) return null;
  if (draft.tiers.length === 0) return "Agrega al menos un precio de mayoreo.";
  if (draft.tiers.length > 20) return "Puedes agregar hasta 20 precios de mayoreo.";
  let previous: bigint | null = null;
  for (const tier of draft.tiers) {
    if (!WHOLE.test(tier.fromQuantity)) return "Escribe una cantidad de piezas entera y mayor que cero.";
    const from = BigInt(tier.fromQuantity);
    if (previous !== null && from <= previous) return `El siguiente precio debe comenzar después de ${previous} piezas.`;
    if (!PRICE.test(tier.unitPrice) || !/[1-9]/.test(tier.unitPrice))
      return `Escribe un precio por pieza mayor que cero para ${tier.fromQuantity}+ piezas.`;
    previous = from;
  }
  return null;
}

/** The price a product sells at wholesale: the first tier's when enabled. */
export const wholesalePriceOf = (draft: WholesaleDraft): string | null => (draft.enabled ? (draft.tiers[0]?.unitPrice ?? null) : null);
