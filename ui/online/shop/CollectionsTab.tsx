// "Colecciones web": the storefront collections products are grouped into; create, rename,
// activate or deactivate, one action at a time.
import { useCallback, useEffect, useState } from "react";
import { errorText } from "../../core/actions/errorText";
import { useActionGuard } from "../../core/actions/useActionGuard";
import type { ShellApiClient } from "../../core/modules/contract";
import { parseStorefrontCollection, parseStorefrontCollections, type StorefrontCollection } from "../../core/records/storefront";
import { AlertLine, Button, Field, Spinner } from "../../kit";
import {
  COLLECTION_DESCRIPTION_MAX,
  COLLECTION_NAME_MAX,
  collectionSummary,
  createBody,
  nameIsUsable,
  updateBody,
} from "./collectionRules";
import "./shop.css";
import { useAliveRef } from "../../core/requests/useAliveRef";

export type CollectionsApi = Pick<
  ShellApiClient,
  "listStorefrontCollections" | "createStorefrontCollection" | "updateStorefrontCollection"
>;

export interface CollectionsTabProps {
  apiClient: CollectionsApi;
  organizationId: string;
}

export function CollectionsTab({ apiClient: api, organizationId }: CollectionsTabProps) {
  const [collections, setCollections] = useState<StorefrontCollection[] | null>(null);
  const [loadError, setLoadError] = useState<string | null>(null);
  const [creating, setCreating] = useState<{ name: string; description: string } | null>(null);
  const [renaming, setRenaming] = useState<{ id: string; name: string } | null>(null);
  const [error, setError] = useState<string | null>(null);
  const guard = useActionGuard();
  const alive = useAliveRef();

  const load = useCallback(() => {
    setLoadError(null);
    api
      .listStorefrontCollections(organizationId)
      .then((value) => alive.current && setCollections(parseStorefrontCollections(value)))
      .catch((reason: unknown) => alive.current && setLoadError(errorText(reason, "No se pudieron cargar las colecciones.")));
  }, [alive, api, organizationId]);
  useEffect(load, [load]);

  const create = () =>
    guard.run(async () => {
      if (!creating) return;
      setError(null);
      try {
        const made = parseStorefrontCollection(
          await api.createStorefrontCollection(organizationId, createBody(creating.name, creating.description)),
        );
        if (!alive.current) return;
        setCollections((list) => [...(list ?? []), made]);
        setCreating(null);
      } catch (reason) {
        if (alive.current) setError(errorText(reason, "No se pudo crear la colección."));
      }
    });

  const update = (collection: StorefrontCollection, change: { name?: string; active?: boolean }) =>
    guard.run(async () => {
      setError(null);
      try {
        const next = parseStorefrontCollection(
          await api.updateStorefrontCollection(organizationId, collection.id, updateBody(collection, change)),
        );
        if (!alive.current) return;
        setCollections((list) => list?.map((c) => (c.id === next.id ? next : c)) ?? null);
        if (change.name !== undefined) setRenaming(null);
      } catch (reason) {
        if (alive.current) setError(errorText(reason, "No se pudo actualizar la colección."));
      }
    });

  return (
    <div className="vk-collections-tab">
      <header className="vk-heading-block vk-heading-block--bar">
        <div>
          <h2 className="vk-heading-block__title">Colecciones</h2>
          <p className="vk-heading-block__text">Organiza cómo encuentran tus productos dentro de la tienda.</p>
        </div>
        <Button onClick={() => setCreating({ name: "", description: "" })} disabled={creating !== null || guard.busy}>
          + Nueva colección
        </Button>
      </header>

      {creating ? (
        <form
          className="vk-shop-settings__form"
          aria-label="Nueva colección"
          onSubmit={(event) => {
            event.preventDefault();
            if (nameIsUsable(creating.name)) void create();
          }}
        >
          <Field
            label="Nombre"
            required
            maxLength={COLLECTION_NAME_MAX}
            value={creating.name}
            disabled={guard.busy}
            onChange={(event) => setCreating({ ...creating, name: event.target.value })}
          />
          <Field
            variant="textarea"
            label="Descripción (opcional)"
            maxLength={COLLECTION_DESCRIPTION_MAX}
            value={creating.description}
            disabled={guard.busy}
            onChange={(event) => setCreating({ ...creating, description: event.target.value })}
          />
          <div className="vk-collections-tab__actions">
            <Button type="submit" variant="primary" busy={guard.busy} disabled={guard.busy || !nameIsUsable(creating.name)}>
              {guard.busy ? "Creando…" : "Crear"}
            </Button>
            <Button onClick={() => setCreating(null)} disabled={guard.busy}>
              Cancelar
            </Button>
          </div>
        </form>
      ) : null}

      {error ? <AlertLine tone="danger">{error}</AlertLine> : null}

      {loadError ? (
        <AlertLine
          tone="danger"
          action={
            <Button size="sm" onClick={load}>
              Reintentar
            </Button>
          }
        >
          {loadError}
        </AlertLine>
      ) : collections === null ? (
        <p role="status">
          <Spinner size="sm" /> Cargando colecciones…
        </p>
      ) : collections.length === 0 ? (
        <p>Todavía no hay colecciones. Crea una para agrupar productos.</p>
      ) : (
        <ul className="vk-collections-tab__list" aria-label="Colecciones">
          {collections.map((collection) => (
            <li key={collection.id} className="vk-collections-tab__item">
              {renaming?.id === collection.id ? (
                <div className="vk-collections-tab__actions">
                  <Field
                    label="Nuevo nombre de colección"
                    maxLength={COLLECTION_NAME_MAX}
                    value={renaming.name}
                    disabled={guard.busy}
                    onChange={(event) => setRenaming({ id: collection.id, name: event.target.value })}
                  />
                  <Button
                    variant="primary"
                    disabled={guard.busy || !nameIsUsable(renaming.name)}
                    onClick={() => void update(collection, { name: renaming.name })}
                  >
                    Guardar
                  </Button>
                  <Button onClick={() => setRenaming(null)} disabled={guard.busy}>
                    Cancelar
                  </Button>
                </div>
              ) : (
                <div>
                  <p className="vk-collections-tab__name">{collection.name}</p>
                  <p className="vk-collections-tab__summary">{collectionSummary(collection)}</p>
                </div>
              )}
              {renaming?.id === collection.id ? null : (
                <div className="vk-collections-tab__actions">
                  <Button
                    size="sm"
                    disabled={guard.busy}
                    onClick={() => setRenaming({ id: collection.id, name: collection.name })}
                    aria-label={`Renombrar ${collection.name}`}
                  >
                    Renombrar
                  </Button>
                  <Button
                    size="sm"
                    disabled={guard.busy}
                    onClick={() => void update(collection, { active: !collection.active })}
                    aria-label={`${collection.active ? "Desactivar" : "Activar"} ${collection.name}`}
                  >
                    {collection.active ? "Desactivar" : "Activar"}
                  </Button>
                </div>
              )}
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}
