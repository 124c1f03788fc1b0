// "Tienda online": whether the product shows in the web shop, its
// collections and each variant's own publication.
import type { Product } from "../../core/records/products";
import { Badge, Button, ErrorLine } from "../../kit";
import type { ShopState } from "./catalogLoad";
import { variantTitle } from "./catalogRules";
import { CollectionPicker } from "./CollectionPicker";
import { NewCollectionForm } from "./NewCollectionForm";

export interface ShopTabProps {
  product: Product;
  shop: ShopState | null;
  busy: boolean;
  error: string | null;
  onPublished: (published: boolean) => void;
  onCollections: (ids: string[]) => void;
  /** Creates a collection and adds the product to it. */
  onCreateCollection: (name: string) => Promise<boolean>;
  onVariant: (variantId: string, published: boolean) => void;
  onRetry: () => void;
}

export function ShopTab({ product, shop, busy, error, onPublished, onCollections, onCreateCollection, onVariant, onRetry }: ShopTabProps) {
  if (!shop) {
    return (
      <div className="vk-catalog__tab">
        <p className="vk-catalog__muted">No pudimos leer la tienda online de este producto.</p>
        <Button size="sm" onClick={onRetry}>
          Reintentar
        </Button>
      </div>
    );
  }
  const published = shop.storefront.published;
  return (
    <div className="vk-catalog__tab">
      <div className="vk-catalog__line">
        <span>Mostrar en tienda</span>
        <Button size="sm" disabled={busy} onClick={() => onPublished(!published)}>
          {published ? "Sí · Ocultar" : "No · Mostrar"}
        </Button>
      </div>
      <div>
        <p className="vk-catalog__label">Colecciones</p>
        <CollectionPicker collections={shop.collections} chosen={shop.storefront.collectionIds} onChange={onCollections} disabled={busy} />
        <NewCollectionForm disabled={busy} onCreate={onCreateCollection} />
      </div>
      {busy ? <p className="vk-catalog__muted">Guardando opciones de tienda…</p> : null}
      <ErrorLine message={error} />
      <ul className="vk-catalog__variants">
        {product.variants.map((variant) => {
          const state = shop.visibility[variant.id];
          return (
            <li key={variant.id} className="vk-catalog__line">
              <span>{variantTitle(variant, product.name)}</span>
              <Badge tone={state ? "success" : "neutral"}>
                {state === null || state === undefined ? "No disponible" : state ? "Publicado" : "No publicado"}
              </Badge>
              {state === null || state === undefined ? (
                <Button size="sm" variant="ghost" disabled={busy} onClick={onRetry}>
                  Reintentar
                </Button>
              ) : (
                <Button size="sm" variant="ghost" disabled={busy} onClick={() => onVariant(variant.id, !state)}>
                  {state ? "Dejar de publicar" : "Publicar"}
                </Button>
              )}
            </li>
          );
        })}
      </ul>
    </div>
  );
}
