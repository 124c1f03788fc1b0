// "Presentaciones" of a simple physical product: boxes and packs sold from the base unit.
import { Field } from "../../kit";
import { localId } from "./localIds";
import { RowGroup } from "./RowGroup";
import type { FormSectionProps } from "./sectionProps";

export function PresentationsGroup({
  form,
  update,
  disabled,
  codeError,
}: FormSectionProps & { codeError: (id: string) => string | undefined }) {
  return (
    <RowGroup
      title="Presentaciones"
      note="Vende en empaques o cajas. El inventario se resta de la unidad base."
      rows={form.presentations}
      disabled={disabled}
      removeLabel={(n) => `Quitar presentación ${n}`}
      addLabel="Añadir presentación"
      newRow={() => ({ key: localId(), id: null, unitId: null, name: "", factor: "1", barcode: "" })}
      onChange={(presentations) => update({ presentations })}
      fields={(row, edit) => (
        <>
          <Field
            label="Nombre (ej. Caja 12)"
            value={row.name}
            disabled={disabled}
            onChange={(event) => edit({ name: event.target.value })}
          />
          <Field
            label="Equivale a (uds. base)"
            inputMode="decimal"
            value={row.factor}
            disabled={disabled}
            onChange={(event) => edit({ factor: event.target.value })}
          />
          <Field
            label="Código de barras"
            value={row.barcode}
            disabled={disabled}
            error={codeError(`presentation:${row.key}`)}
            onChange={(event) => edit({ barcode: event.target.value })}
          />
        </>
      )}
    />
  );
}
