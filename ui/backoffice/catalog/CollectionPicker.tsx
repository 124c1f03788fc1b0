// The product's web-shop collections: chips of the chosen ones and a panel
// to choose more, searchable; inactive collections stay only where chosen.
import * as Popover from "@radix-ui/react-popover";
import { X } from "lucide-react";
import { useState } from "react";
import type { StorefrontCollection } from "../../core/records/storefront";
import { Button, Field, IconButton } from "../../kit";
import { collectionChoices, collectionName } from "./collections";

export interface CollectionPickerProps {
  collections: readonly StorefrontCollection[];
  chosen: readonly string[];
  onChange: (ids: string[]) => void;
  disabled?: boolean;
}

export function CollectionPicker({ collections, chosen, onChange, disabled = false }: CollectionPickerProps) {
  const [open, setOpen] = useState(false);
  const [search, setSearch] = useState("");
  const choices = collectionChoices(collections, chosen, search);
  const toggle = (id: string) => onChange(chosen.includes(id) ? chosen.filter((one) => one !== id) : [...chosen, id]);
  return (
    <div className="vk-collections">
      <ul className="vk-collections__chips" aria-label="Colecciones elegidas">
        {chosen.map((id) => {
          const name = collectionName(collections, id);
          return (
            <li key={id} className="vk-collections__chip">
              <span>{name}</span>
              <IconButton
                label={`Quitar colección ${name}`}
                icon={<X />}
                size="sm"
                tooltip={false}
                disabled={disabled}
                onClick={() => toggle(id)}
              />
            </li>
          );
        })}
      </ul>
      <Popover.Root
        open={open}
        onOpenChange={(next) => {
          setOpen(next);
          if (!next) setSearch("");
        }}
      >
        <Popover.Trigger asChild>
          <Button size="sm" disabled={disabled || collections.length === 0}>
            Añadir colección
          </Button>
        </Popover.Trigger>
        <Popover.Portal>
          <Popover.Content className="vk-collections__panel" align="start" sideOffset={6} aria-label="Elige una o varias">
            <p className="vk-collections__title">Elige una o varias</p>
            <Field
              label="Buscar colección"
              labelHidden
              placeholder="Buscar colección…"
              value={search}
              onChange={(event) => setSearch(event.target.value)}
            />
            {choices.length === 0 ? (
              <p className="vk-catalog__muted">No hay colecciones que coincidan.</p>
            ) : (
              <ul className="vk-collections__options">
                {choices.map((choice) => (
                  <li key={choice.id}>
                    <label className="vk-collections__option">
                      <input
                        type="checkbox"
                        checked={choice.checked}
                        disabled={choice.disabled || disabled}
                        onChange={() => toggle(choice.id)}
                      />
                      {choice.label}
                    </label>
                  </li>
                ))}
              </ul>
            )}
            <Popover.Close asChild>
              <Button size="sm" variant="primary">
                Listo
              </Button>
            </Popover.Close>
          </Popover.Content>
        </Popover.Portal>
      </Popover.Root>
      {collections.length === 0 ? <p className="vk-catalog__muted">Todavía no hay colecciones.</p> : null}
    </div>
  );
}
