// "Colores y tallas" / "Opciones del producto": the option rows of a variant product and the
// combinations they make, each with its price, codes and opening stock.
import type { PriceList, Warehouse } from "../../core/records/masterData";
import { Button, Field, Select } from "../../kit";
import { comboHeading, comboKey, comboLabel, type Combinations } from "./combinations";
import { CombinationItem } from "./CombinationItem";
import type { Combination, EditorForm } from "./editorForm";
import { EditorSection } from "./EditorSection";
import { localId } from "./localIds";
import { ProposeButton } from "./ProposeButton";
import { RemoveRowButton } from "./RemoveRowButton";
import { replaceRow } from "./rowEdits";
import type { FormSectionProps } from "./sectionProps";
import { WarehouseSelect } from "./WarehouseSelect";

export interface CombinationsSectionProps extends FormSectionProps {
  combos: Combinations;
  /** A new product not yet created may still change how its options combine. */
  choosesMode: boolean;
  /** The warehouses to choose from for the opening stock; empty when there is no choice. */
  stockWarehouses: Warehouse[];
  opensStock: boolean;
  activeLists: PriceList[];
  listName: (id: string) => string;
  reserving: boolean;
  codeError: (id: string) => string | undefined;
  comboOf: (key: string, values: string[]) => Combination;
  setCombo: (key: string, values: string[], change: Partial<Combination>) => void;
  onProposeAll: () => void;
  onPropose: (key: string, values: string[]) => void;
}

export function CombinationsSection(props: CombinationsSectionProps) {
  const { form, update, disabled, combos, reserving } = props;
  const colorSize = form.mode === "colorSize";
  return (
    <EditorSection title={colorSize ? "Colores y tallas" : "Opciones del producto"}>
      {props.choosesMode ? (
        <Select
          label="Tipo de combinaciones"
          hint="Cómo se combinan las opciones"
          value={form.mode}
          options={[
            { value: "colorSize", label: "Colores y tallas" },
            { value: "generic", label: "Otras opciones" },
          ]}
          onChange={(event) => update({ mode: event.target.value as EditorForm["mode"] })}
        />
      ) : null}
      <p className="vk-editor__muted">
        {colorSize
          ? "Indica las tallas disponibles para cada color. Separa las tallas con coma."
          : "Separa valores con coma. VESKAR genera las combinaciones de estas opciones."}
      </p>
      {form.rows.map((row, index) => (
        <div className="vk-editor__row" key={row.id}>
          <Field
            label={colorSize ? "Color" : "Opción"}
            placeholder={colorSize ? "Ej. Azul" : "Ej. Sabor"}
            value={row.name}
            disabled={disabled || reserving}
            onChange={(event) => update({ rows: replaceRow(form.rows, row, { name: event.target.value }) })}
          />
          <Field
            label={colorSize ? "Tallas disponibles" : "Valores"}
            placeholder={colorSize ? "Ej. CH, M, G" : "Ej. Fresa, Mango"}
            value={row.values}
            disabled={disabled || reserving}
            onChange={(event) => update({ rows: replaceRow(form.rows, row, { values: event.target.value }) })}
          />
          {form.rows.length > 1 ? (
            <RemoveRowButton
              label={`Quitar fila ${index + 1}`}
              disabled={disabled}
              onRemove={() => update({ rows: form.rows.filter((r) => r !== row) })}
            />
          ) : null}
        </div>
      ))}
      {combos.incomplete ? (
        <p className="vk-editor__warn">
          {colorSize
            ? "Completa el color y las tallas de la fila que empezaste a usar."
            : "Completa el nombre y los valores de la opción que empezaste a usar."}
        </p>
      ) : null}
      {combos.repeated ? (
        <p className="vk-editor__warn">
          {colorSize
            ? "Cada color debe aparecer una sola vez y sus tallas no deben repetirse."
            : "Hay valores repetidos en una opción. Cada combinación debe ser única."}
        </p>
      ) : null}
      <Button
        type="button"
        size="sm"
        disabled={disabled || reserving}
        onClick={() => update({ rows: [...form.rows, { id: localId(), name: "", values: "" }] })}
      >
        {colorSize ? "Añadir color" : "Añadir opción"}
      </Button>
      {props.stockWarehouses.length > 1 ? (
        <WarehouseSelect
          label="Almacén para stock inicial"
          warehouses={props.stockWarehouses}
          value={form.warehouseId}
          disabled={disabled}
          onChange={(warehouseId) => update({ warehouseId })}
        />
      ) : null}
      <h3 className="vk-editor__subhead">{comboHeading(form.mode, combos.combinations.length)}</h3>
      <div className="vk-editor__row">
        {props.activeLists.length > 1 ? (
          <Select
            label="Editar precios de la lista"
            value={form.comboList}
            options={props.activeLists.map((list) => ({ value: list.id, label: list.name }))}
            onChange={(event) => update({ comboList: event.target.value })}
          />
        ) : null}
        <ProposeButton label="Proponer códigos" reserving={reserving} disabled={reserving || disabled} onPropose={props.onProposeAll} />
      </div>
      <ul className="vk-editor__combos">
        {combos.combinations.map((values) => {
          const key = comboKey(values);
          const label = comboLabel(form.mode, values, form.colorFirst);
          const group = colorSize ? values[form.colorFirst ? 0 : 1] : null;
          return (
            <CombinationItem
              key={key}
              codeKey={`combo:${key}`}
              title={group ? `${group} · ${label}` : label}
              combo={props.comboOf(key, values)}
              listId={form.comboList}
              listName={props.listName(form.comboList)}
              opensStock={props.opensStock}
              disabled={disabled}
              reserving={reserving}
              codeError={props.codeError}
              onChange={(change) => props.setCombo(key, values, change)}
              onPropose={() => props.onPropose(key, values)}
            />
          );
        })}
      </ul>
    </EditorSection>
  );
}
