// The category of the product: a search that narrows the list, the choice, and "Crear categoría".
import { useState } from "react";
import type { Category } from "../../core/records/masterData";
import { Button, Field, Select } from "../../kit";

export interface CategoryPickerProps {
  categories: Category[];
  categoryId: string;
  disabled: boolean;
  canCreate: boolean;
  onChange: (categoryId: string) => void;
  onCreate: () => void;
}

export function CategoryPicker({ categories, categoryId, disabled, canCreate, onChange, onCreate }: CategoryPickerProps) {
  const [search, setSearch] = useState("");
  const searchKey = search.toLocaleLowerCase("es-MX");
  // The chosen category stays listed even when archived or outside the search.
  const shown = categories.filter(
    (category) =>
      category.id === categoryId || (category.status === "active" && category.name.toLocaleLowerCase("es-MX").includes(searchKey)),
  );
  return (
    <div className="vk-editor__row">
      <Field
        label="Buscar categoría…"
        labelHidden
        placeholder="Buscar categoría…"
        value={search}
        disabled={disabled}
        onChange={(event) => setSearch(event.target.value)}
      />
      <Select
        label="Categoría (opcional)"
        value={categoryId}
        disabled={disabled}
        options={[{ value: "", label: "Sin categoría" }, ...shown.map((category) => ({ value: category.id, label: category.name }))]}
        onChange={(event) => onChange(event.target.value)}
      />
      {canCreate ? (
        <Button type="button" size="sm" disabled={disabled} onClick={onCreate}>
          Crear categoría
        </Button>
      ) : null}
    </div>
  );
}
