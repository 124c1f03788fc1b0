// "Más opciones": the simple product's prices in the other lists, the price conditions,
// its three codes, and the fiscal data slot.
import type { ReactNode } from "react";
import type { PriceList } from "../../core/records/masterData";
import { AmountField } from "./AmountField";
import { CodeInputs } from "./CodeInputs";
import { EditorSection } from "./EditorSection";
import { ProposeButton } from "./ProposeButton";
import type { FormSectionProps } from "./sectionProps";

export interface MoreOptionsSectionProps extends FormSectionProps {
  currency: string;
  /** The lists other than the default one, priced here for a simple product. */
  otherLists: PriceList[];
  /** Pricing rules may be set: the group shows even without other lists. */
  pricingRules: boolean;
  conditions: ReactNode;
  fiscal: ReactNode;
  reserving: boolean;
  codeError: (id: string) => string | undefined;
  onGenerate: () => void;
}

export function MoreOptionsSection(props: MoreOptionsSectionProps) {
  const { form, update, disabled, reserving } = props;
  const simple = form.productType === "simple";
  return (
    <EditorSection title="Más opciones" open={false}>
      {(simple && props.otherLists.length > 0) || props.pricingRules ? (
        <div className="vk-editor__group">
          <h3 className="vk-editor__subhead">Listas y reglas especiales</h3>
          {props.conditions}
          {simple
            ? props.otherLists.map((list) => (
                <AmountField
                  key={list.id}
                  label={`Precio en ${list.name} (${props.currency})`}
                  value={form.prices[list.id] ?? ""}
                  disabled={disabled}
                  onValue={(price) => update({ prices: { ...form.prices, [list.id]: price } })}
                />
              ))
            : null}
        </div>
      ) : null}
      {simple ? (
        <div className="vk-editor__group">
          <h3 className="vk-editor__subhead">Más opciones: códigos</h3>
          <CodeInputs
            prefix="simple"
            codes={form.codes}
            disabled={disabled}
            reserving={reserving}
            codeError={props.codeError}
            onChange={(codes) => update({ codes })}
            propose={<ProposeButton label="Generar" reserving={reserving} disabled={reserving || disabled} onPropose={props.onGenerate} />}
          />
        </div>
      ) : null}
      {props.fiscal}
    </EditorSection>
  );
}
