// The editor's "+ Crear nueva colección": creates the collection in the web shop and hands it
// back so the form chooses it; the product's collections are saved with the product.
import { useState } from "react";
import { serviceErrorText } from "../../core/actions/errorText";
import type { ShellApiClient } from "../../core/modules/contract";
import { parseStorefrontCollection, type StorefrontCollection } from "../../core/records/storefront";
import { ErrorLine } from "../../kit";
import { NewCollectionForm } from "../catalog/NewCollectionForm";

export interface EditorNewCollectionProps {
  api: Pick<ShellApiClient, "createStorefrontCollection">;
  organizationId: string;
  disabled: boolean;
  onCreated: (collection: StorefrontCollection) => void;
}

export function EditorNewCollection({ api, organizationId, disabled, onCreated }: EditorNewCollectionProps) {
  const [error, setError] = useState<string | null>(null);
  return (
    <>
      <NewCollectionForm
        disabled={disabled}
        onCreate={async (name) => {
          setError(null);
          try {
            onCreated(parseStorefrontCollection(await api.createStorefrontCollection(organizationId, { name, description: null })));
            return true;
          } catch (reason) {
            setError(serviceErrorText(reason, "No se pudo crear la colección."));
            return false;
          }
        }}
      />
      <ErrorLine message={error} />
    </>
  );
}
