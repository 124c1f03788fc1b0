// "Componentes del kit": the products a kit consumes and how much of each.
import { Field, Select } from "../../kit";
import { localId } from "./localIds";
import { RowGroup } from "./RowGroup";
import type { FormSectionProps } from "./sectionProps";
import type { KitOption } from "./useKitOptions";

export function KitComponentsGroup({ form, update, disabled, kitOptions }: FormSectionProps & { kitOptions: KitOption[] }) {
  return (
    <RowGroup
      title="Componentes del kit"
      note="El kit resta inventario de los productos que lo conforman."
      rows={form.components}
      disabled={disabled}
      removeLabel={(n) => `Quitar componente ${n}`}
      addLabel="Añadir componente"
      newRow={() => ({ key: localId(), variantId: "", quantity: "1" })}
      onChange={(components) => update({ components })}
      fields={(row, edit) => (
        <>
          <Select
            label="Componente"
            value={row.variantId}
            disabled={disabled}
            placeholder="Elige un producto"
            options={kitOptions.map((option) => ({ value: option.variantId, label: option.label }))}
            onChange={(event) => edit({ variantId: event.target.value })}
          />
          <Field
            label="Cantidad que consume"
            inputMode="decimal"
            value={row.quantity}
            disabled={disabled}
            onChange={(event) => edit({ quantity: event.target.value })}
          />
        </>
      )}
    />
  );
}
