// The product's class, brand, base unit and status, with "Crear marca" and "Crear unidad".
import type { Brand, Unit } from "../../core/records/masterData";
import { Button, Select } from "../../kit";
import type { EditorForm } from "./editorForm";
import type { FormSectionProps } from "./sectionProps";

const KIND_OPTIONS = [
  { value: "stocked_product", label: "Producto físico" },
  { value: "service", label: "Servicio" },
  { value: "bundle", label: "Kit / compuesto" },
];
const STATUS_OPTIONS = [
  { value: "active", label: "Activo" },
  { value: "inactive", label: "Inactivo" },
  { value: "archived", label: "Archivado" },
];

export interface ClassificationFieldsProps extends FormSectionProps {
  services: boolean;
  brands: Brand[];
  units: Unit[];
  canCreateBrand: boolean;
  onCreate: (kind: "brand" | "unit") => void;
}

export function ClassificationFields(props: ClassificationFieldsProps) {
  const { form, update, disabled } = props;
  return (
    <>
      <Select
        label="Clase comercial"
        value={form.catalogKind}
        options={KIND_OPTIONS}
        disabled={disabled}
        onChange={(event) => {
          const catalogKind = event.target.value as EditorForm["catalogKind"];
          // Only a physical product keeps stock.
          update({ catalogKind, trackInventory: catalogKind === "stocked_product" ? form.trackInventory : false });
        }}
      />
      <div className="vk-editor__row">
        <Select
          label="Marca"
          value={form.brandId}
          disabled={disabled}
          options={[
            { value: "", label: "Sin marca" },
            ...props.brands.filter((b) => b.status === "active" || b.id === form.brandId).map((b) => ({ value: b.id, label: b.name })),
          ]}
          onChange={(event) => update({ brandId: event.target.value })}
        />
        {props.canCreateBrand ? (
          <Button type="button" size="sm" disabled={disabled} onClick={() => props.onCreate("brand")}>
            Crear marca
          </Button>
        ) : null}
      </div>
      <div className="vk-editor__row">
        <Select
          label="Unidad base"
          required
          value={form.unitId}
          disabled={disabled}
          placeholder="Selecciona una unidad"
          options={props.units
            .filter((u) => u.status === "active" || u.id === form.unitId)
            .map((u) => ({ value: u.id, label: `${u.name} (${u.symbol})` }))}
          onChange={(event) => update({ unitId: event.target.value })}
        />
        <Button type="button" size="sm" disabled={disabled} onClick={() => props.onCreate("unit")}>
          Crear unidad
        </Button>
      </div>
      <Select
        label={props.services ? "Estado del servicio" : "Estado del producto"}
        value={form.status}
        disabled={disabled}
        options={STATUS_OPTIONS}
        onChange={(event) => update({ status: event.target.value as EditorForm["status"] })}
      />
    </>
  );
}
