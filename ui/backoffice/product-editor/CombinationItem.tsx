// One combination of a variant product: its price in the chosen list, its codes and its opening stock.
import { AmountField } from "./AmountField";
import { CodeInputs } from "./CodeInputs";
import type { Combination } from "./editorForm";
import { ProposeButton } from "./ProposeButton";

export interface CombinationItemProps {
  /** The codes' place in the product, as the repeated-code check names it. */
  codeKey: string;
  title: string;
  combo: Combination;
  /** The list whose price is edited, and its name. */
  listId: string;
  listName: string;
  opensStock: boolean;
  disabled: boolean;
  reserving: boolean;
  codeError: (id: string) => string | undefined;
  onChange: (change: Partial<Combination>) => void;
  onPropose: () => void;
}

export function CombinationItem(props: CombinationItemProps) {
  const { combo, disabled, onChange } = props;
  return (
    <li className="vk-editor__combo" aria-label={props.title}>
      <p className="vk-editor__combo-title">{props.title}</p>
      <AmountField
        label={`Precio especial (opcional) · ${props.listName}`}
        placeholder="Usar precio general"
        value={combo.prices[props.listId] ?? ""}
        disabled={disabled}
        onValue={(price) => onChange({ prices: { ...combo.prices, [props.listId]: price } })}
      />
      <CodeInputs
        prefix={props.codeKey}
        codes={combo.codes}
        disabled={disabled}
        reserving={props.reserving}
        codeError={props.codeError}
        onChange={(codes) => onChange({ codes })}
        propose={
          <ProposeButton label="Proponer" reserving={props.reserving} disabled={props.reserving || disabled} onPropose={props.onPropose} />
        }
      />
      {props.opensStock ? (
        <AmountField
          label="Stock inicial"
          placeholder="0"
          value={combo.stock}
          disabled={disabled}
          onValue={(stock) => onChange({ stock })}
        />
      ) : null}
    </li>
  );
}
