// "+ Crear nueva colección" beside a collection picker: a name, created in the web shop and
// chosen for the product at once (the collections tab in settings edits the rest).
import { useState } from "react";
import { Button, Field } from "../../kit";

export interface NewCollectionFormProps {
  disabled?: boolean;
  /** Creates the collection and chooses it; answers whether it worked (the form stays open otherwise). */
  onCreate: (name: string) => Promise<boolean>;
}

export function NewCollectionForm({ disabled = false, onCreate }: NewCollectionFormProps) {
  const [name, setName] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  if (name === null) {
    return (
      <Button size="sm" variant="ghost" disabled={disabled} onClick={() => setName("")}>
        + Crear nueva colección
      </Button>
    );
  }
  const usable = name.trim() !== "";
  const create = async () => {
    if (!usable || busy) return;
    setBusy(true);
    const done = await onCreate(name.trim());
    setBusy(false);
    if (done) setName(null);
  };
  return (
    <div className="vk-collections__new">
      <Field
        label="Nombre de la nueva colección"
        maxLength={160}
        value={name}
        disabled={disabled || busy}
        onChange={(event) => setName(event.target.value)}
        onKeyDown={(event) => {
          if (event.key === "Enter") {
            event.preventDefault();
            void create();
          }
        }}
      />
      <Button size="sm" variant="primary" busy={busy} disabled={disabled || busy || !usable} onClick={() => void create()}>
        Crear
      </Button>
      <Button size="sm" disabled={busy} onClick={() => setName(null)}>
        Cancelar
      </Button>
    </div>
  );
}
