// A refused kept sale charged again: its lines rebuilt as a new cart. Each
// line starts as a stand-in made from how it was shown when kept (code, name,
// presentation) and is looked up again in the kept sale's warehouse and price
// list before it reaches the cart, so it is priced and stocked as of now.
import type { RechargeRequest } from "../../core/offline/recharge";
import { provisionalItem } from "./provisionalItem";
import type { CartLine } from "./saleContracts";

export const RECHARGE_TEXT = {
  replaceCart: "Hay una venta en progreso. ¿Reemplazarla con la venta guardada que vas a cobrar de nuevo?",
  loaded: "Venta guardada cargada como venta nueva con el precio de hoy. Cobra para resolverla.",
  failed: "No pudimos cargar la venta guardada y verificar las existencias.",
  settled: (folio: string) => `Venta guardada resuelta con el folio ${folio}.`,
  settleFailed:
    "La venta se cobró, pero no pudimos marcar la venta guardada como resuelta. Descártala en Ventas guardadas sin conexión indicando el folio.",
} as const;

/** The cart lines of a re-charge, before they are looked up again; a line without its description cannot be found and is refused. */
export function rechargeLines(request: RechargeRequest): CartLine[] {
  return request.lines.map((kept) => {
    const shown = request.described.find((entry) => entry.variantId === kept.variantId);
    if (!shown) throw new Error(RECHARGE_TEXT.failed);
    const presentation =
      kept.presentationId === null
        ? null
        : { id: kept.presentationId, name: shown.unitName, factorToBase: "1.0000", price: "0.0000", code: shown.code };
    const item = provisionalItem({
      productName: shown.productName,
      catalogKind: "stocked_product",
      variantId: kept.variantId,
      variantName: shown.variantName,
      code: shown.code,
      price: "0.0000",
      priceListId: request.priceListId,
      priceListName: "",
      unitName: shown.unitName,
      baseUnitName: shown.unitName,
      brandName: null,
      trackInventory: false,
      presentation,
    });
    return { item, priceMode: kept.priceMode, quantity: kept.quantity, discountAmount: "0.0000", discountReason: "", note: "" };
  });
}
