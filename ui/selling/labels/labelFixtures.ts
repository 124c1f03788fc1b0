// A label variant row for the labels' tests: product n's only variant in the list "Menudeo".
import type { LabelCode, LabelVariant } from "../../core/records/labels";

export const labelVariant = (n: number, codes: LabelCode[] = [], price: string | null = "18.0000"): LabelVariant => ({
  productId: `p${n}`,
  productName: `Producto ${n}`,
  variantId: `v${n}`,
  variantName: "Default",
  options: [],
  brandName: null,
  codes,
  priceListId: "l",
  priceListName: "Menudeo",
  price,
});
