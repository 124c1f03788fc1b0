// "Inventario inicial" of a new simple product: the quantity and where it is registered.
import type { Warehouse } from "../../core/records/masterData";
import { AmountField } from "./AmountField";
import { EditorSection } from "./EditorSection";
import type { FormSectionProps } from "./sectionProps";
import { WarehouseSelect } from "./WarehouseSelect";

export function InitialStockSection({ form, update, disabled, warehouses }: FormSectionProps & { warehouses: Warehouse[] }) {
  const stockHere = warehouses.length > 1 ? null : warehouses[0];
  return (
    <EditorSection title="Inventario inicial">
      <AmountField label="Stock inicial" placeholder="0" value={form.stock} disabled={disabled} onValue={(stock) => update({ stock })} />
      {stockHere ? (
        <p className="vk-editor__muted">{`Se registrará en ${stockHere.name}.`}</p>
      ) : (
        <WarehouseSelect
          label="Almacén"
          warehouses={warehouses}
          value={form.warehouseId}
          disabled={disabled}
          onChange={(warehouseId) => update({ warehouseId })}
        />
      )}
    </EditorSection>
  );
}
