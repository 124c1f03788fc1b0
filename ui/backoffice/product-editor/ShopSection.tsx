// "Tienda online (opcional)": whether the product shows in the shop and in which collections.
import type { ShellApiClient } from "../../core/modules/contract";
import type { Category } from "../../core/records/masterData";
import type { StorefrontCollection } from "../../core/records/storefront";
import { AlertLine } from "../../kit";
import type { EditorForm } from "./editorForm";
import { EditorCheck } from "./EditorCheck";
import { EditorNewCollection } from "./EditorNewCollection";
import { EditorSection } from "./EditorSection";
import type { ShopChoices } from "./useShopChoices";

export interface ShopSectionProps {
  api: ShellApiClient;
  organizationId: string;
  shop: ShopChoices;
  form: EditorForm;
  update: (change: Partial<EditorForm>) => void;
  categories: Category[];
  busy: boolean;
  onCollectionCreated: (collection: StorefrontCollection) => void;
}

export function ShopSection({ api, organizationId, shop, form, update, categories, busy, onCollectionCreated }: ShopSectionProps) {
  return (
    <EditorSection title="Tienda online (opcional)" open={false}>
      {shop === null ? (
        <p role="status">Cargando opciones de tienda…</p>
      ) : shop === "failed" ? (
        <AlertLine tone="warning">No se pudo cargar la tienda online. Puedes guardar el producto y volver a intentarlo después.</AlertLine>
      ) : (
        <>
          <EditorCheck
            label="Mostrar en la tienda"
            checked={form.published}
            disabled={busy}
            onChange={(published) => update({ published })}
          />
          <p className="vk-editor__muted">{`Categoría: ${categories.find((c) => c.id === form.categoryId)?.name ?? "Sin categoría"}. Puedes cambiarla arriba.`}</p>
          <fieldset className="vk-editor__choice">
            <legend>Colecciones</legend>
            <p className="vk-editor__muted">Elige varios grupos o deja este producto sin colección.</p>
            {shop.collections.map((collection) => (
              <label key={collection.id}>
                <input
                  type="checkbox"
                  checked={form.collectionIds.includes(collection.id)}
                  disabled={busy}
                  onChange={(event) =>
                    update({
                      collectionIds: event.target.checked
                        ? [...form.collectionIds, collection.id]
                        : form.collectionIds.filter((id) => id !== collection.id),
                    })
                  }
                />{" "}
                {collection.name}
              </label>
            ))}
            <EditorNewCollection
              api={api}
              organizationId={organizationId}
              disabled={busy}
              onCreated={(made) => {
                onCollectionCreated(made);
                update({ collectionIds: [...form.collectionIds, made.id] });
              }}
            />
          </fieldset>
        </>
      )}
    </EditorSection>
  );
}
