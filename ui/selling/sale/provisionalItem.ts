// A stand-in lookup row for a line known only by what was kept of it (a held
// sale's line, a refused offline sale's line). It only serves to look the line
// up again (by code, else product name, keeping the presentation); the fresh
// row replaces it before the line reaches the cart.
import type { PosLookupItem } from "../../core/records/counter";

type Presentation = PosLookupItem["presentations"][number];

export type KnownLine = Pick<
  PosLookupItem,
  | "productName"
  | "catalogKind"
  | "variantId"
  | "variantName"
  | "code"
  | "price"
  | "priceListId"
  | "priceListName"
  | "unitName"
  | "baseUnitName"
  | "brandName"
  | "trackInventory"
> & { presentation: Presentation | null };

export function provisionalItem({ presentation, ...known }: KnownLine): PosLookupItem {
  return {
    ...known,
    productId: "",
    description: null,
    imageUrl: null,
    wholesalePrice: null,
    basePrice: known.price,
    allowFractionalQuantity: false,
    quantityPrecision: 0,
    isFavorite: false,
    stock: null,
    availableQuantity: null,
    exactCodeMatch: false,
    selectedPresentationId: presentation?.id ?? null,
    presentations: presentation ? [presentation] : [],
  };
}
