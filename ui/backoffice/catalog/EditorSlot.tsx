// Where the product editor opens. Until the editor exists it says so, and
// shows what a kit could be made of (read once here, never with the list).
import { useEffect, useState, type ReactNode } from "react";
import type { Brand, Category, PriceList, Unit, Warehouse } from "../../core/records/masterData";
import { Button, Card, Spinner } from "../../kit";
import type { CatalogApi } from "./catalogLoad";
import { nounOf, type CatalogMode } from "./catalogRules";
import { KIT_PRODUCT_LIMIT, loadKitOptions, type KitOptions } from "./kitOptions";

/** What the editor place gives the product editor the composition root puts there. */
export interface ProductEditorSlotProps {
  organizationId: string;
  mode: CatalogMode;
  /** The product to edit; null creates one. */
  productId: string | null;
  can: {
    manage: boolean;
    adjustInventory: boolean;
    categories: boolean;
    brands: boolean;
    prices: boolean;
    priceRules: boolean;
    fiscalData: boolean;
    webShop: boolean;
  };
  reference: { categories: Category[]; brands: Brand[]; units: Unit[]; priceLists: PriceList[] };
  warehouses: Warehouse[];
  /** A category, brand or unit was created in the editor: read the lists again. */
  onReferenceChange: () => void;
  onSaved: (productId: string) => void;
  onCancel: () => void;
}
export type ProductEditorSlot = (props: ProductEditorSlotProps) => ReactNode;

export interface EditorSlotProps {
  api: Pick<CatalogApi, "listProducts" | "getProduct">;
  organizationId: string;
  mode: CatalogMode;
  /** The product being edited; null when creating one. */
  productName: string | null;
  canManage: boolean;
  onCancel: () => void;
}

export function EditorSlot({ api, organizationId, mode, productName, canManage, onCancel }: EditorSlotProps) {
  const [kit, setKit] = useState<KitOptions | "failed" | null>(null);
  useEffect(() => {
    if (!canManage) return;
    let live = true;
    loadKitOptions(api, organizationId).then(
      (found) => live && setKit(found),
      () => live && setKit("failed"),
    );
    return () => {
      live = false;
    };
  }, [api, organizationId, canManage]);

  return (
    <div className="vk-screen vk-screen--stack vk-catalog">
      <header className="vk-heading-block vk-heading-block--bar">
        <div>
          <p className="vk-heading-block__eyebrow">Catálogo</p>
          <h1 className="vk-heading-block__title">{productName === null ? `Nuevo ${nounOf(mode)}` : `Editar ${productName}`}</h1>
        </div>
        <Button onClick={onCancel}>Cancelar</Button>
      </header>
      <Card title="El editor de productos llega pronto">
        <p className="vk-catalog__muted">
          Todavía no puedes crear ni editar productos desde esta pantalla. Mientras tanto, puedes agregarlos con “Importar / Exportar” desde
          una hoja de cálculo.
        </p>
        {canManage ? (
          <p className="vk-catalog__muted" role="status">
            {kit === null ? (
              <>
                <Spinner size="sm" /> Leyendo opciones para kits…
              </>
            ) : kit === "failed" ? (
              "No pudimos leer las opciones para kits."
            ) : (
              `${kit.options.length} opciones para componentes de kits.` +
              (kit.capped ? ` Sólo se consideran los primeros ${KIT_PRODUCT_LIMIT} productos activos.` : "")
            )}
          </p>
        ) : null}
      </Card>
    </div>
  );
}
