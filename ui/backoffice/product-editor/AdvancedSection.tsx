// "Configuración avanzada": the classification, the description, how it is sold and counted,
// and a simple product's presentations or kit components.
import { Field, Select } from "../../kit";
import { ClassificationFields, type ClassificationFieldsProps } from "./ClassificationFields";
import { EditorCheck } from "./EditorCheck";
import { EditorSection } from "./EditorSection";
import { KitComponentsGroup } from "./KitComponentsGroup";
import { PresentationsGroup } from "./PresentationsGroup";
import type { KitOption } from "./useKitOptions";

export interface AdvancedSectionProps extends ClassificationFieldsProps {
  open: boolean;
  kitOptions: KitOption[];
  codeError: (id: string) => string | undefined;
}

export function AdvancedSection(props: AdvancedSectionProps) {
  const { form, update, disabled } = props;
  const simple = form.productType === "simple";
  return (
    <EditorSection title="Configuración avanzada" open={props.open}>
      <ClassificationFields {...props} />
      <Field
        variant="textarea"
        label="Descripción detallada"
        value={form.description}
        disabled={disabled}
        maxLength={4000}
        onChange={(event) => update({ description: event.target.value })}
      />
      <EditorCheck
        label="Controlar existencias"
        checked={form.trackInventory}
        disabled={disabled || form.catalogKind !== "stocked_product"}
        onChange={(trackInventory) => update({ trackInventory })}
      />
      <EditorCheck
        label="Vender por peso o fracción"
        checked={form.fractional}
        disabled={disabled}
        onChange={(fractional) => update({ fractional, precision: fractional && form.precision === 0 ? 4 : form.precision })}
      />
      {form.fractional ? (
        <Select
          label="Precisión de cantidad"
          value={String(form.precision)}
          disabled={disabled}
          options={[1, 2, 3, 4].map((n) => ({ value: String(n), label: n === 1 ? "1 decimal" : `${n} decimales` }))}
          onChange={(event) => update({ precision: Number(event.target.value) })}
        />
      ) : null}
      <EditorCheck
        label="Mostrar en favoritos del Punto de Venta"
        checked={form.favorite}
        disabled={disabled}
        onChange={(favorite) => update({ favorite })}
      />
      {simple && form.catalogKind === "stocked_product" ? (
        <PresentationsGroup form={form} update={update} disabled={disabled} codeError={props.codeError} />
      ) : null}
      {simple && form.catalogKind === "bundle" ? (
        <KitComponentsGroup form={form} update={update} disabled={disabled} kitOptions={props.kitOptions} />
      ) : null}
    </EditorSection>
  );
}
