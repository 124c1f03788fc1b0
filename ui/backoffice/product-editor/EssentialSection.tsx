// "Esencial": the name, the general price, the taxes, the category and whether it has colors or sizes.
import type { ReactNode } from "react";
import { AlertLine, Field, Select } from "../../kit";
import { AmountField } from "./AmountField";
import { EditorCheck } from "./EditorCheck";
import type { EditorForm } from "./editorForm";
import { EditorSection } from "./EditorSection";
import type { FormSectionProps } from "./sectionProps";

const TAX_OPTIONS = [
  { value: "exempt", label: "Sin IVA / Exento" },
  { value: "0.0000", label: "IVA 0%" },
  { value: "0.0800", label: "IVA 8%" },
  { value: "0.1600", label: "IVA 16%" },
];
const TYPE_CHOICES: [EditorForm["productType"], string][] = [
  ["variant", "Sí"],
  ["simple", "No"],
];

export interface EssentialSectionProps extends FormSectionProps {
  services: boolean;
  currency: string;
  /** Without an active price list there is no general price to enter. */
  hasPriceList: boolean;
  priceError: string | undefined;
  onGeneralPrice: (price: string) => void;
  /** The wholesale price slot's host, when pricing rules may be set. */
  wholesale: ReactNode;
  category: ReactNode;
  /** Only a new product chooses between simple and with combinations. */
  choosesType: boolean;
}

export function EssentialSection(props: EssentialSectionProps) {
  const { form, update, disabled } = props;
  return (
    <EditorSection title="Esencial">
      <Field
        label={props.services ? "Nombre del servicio" : "Nombre del producto"}
        required
        value={form.name}
        disabled={disabled}
        maxLength={200}
        onChange={(event) => update({ name: event.target.value })}
      />
      {props.hasPriceList ? (
        <AmountField
          label={`Precio normal (${props.currency})`}
          required
          value={form.generalPrice}
          disabled={disabled}
          error={props.priceError}
          onValue={props.onGeneralPrice}
        />
      ) : (
        <AlertLine tone="warning">Crea una lista de precios antes de asignar importe.</AlertLine>
      )}
      {props.wholesale}
      <Select
        label="Impuestos"
        options={TAX_OPTIONS}
        value={form.tax}
        disabled={disabled}
        onChange={(event) => update({ tax: event.target.value as EditorForm["tax"] })}
      />
      <EditorCheck
        label="El precio ya incluye impuestos"
        checked={form.taxIncluded}
        disabled={disabled}
        onChange={(taxIncluded) => update({ taxIncluded })}
      />
      {!form.taxIncluded && form.tax !== "exempt" && form.tax !== "0.0000" ? (
        <p className="vk-editor__muted">Se agregará el IVA al precio indicado al cobrar.</p>
      ) : null}
      {props.category}
      {props.choosesType ? (
        <fieldset className="vk-editor__choice">
          <legend>¿Tiene colores o tallas?</legend>
          {TYPE_CHOICES.map(([productType, label]) => (
            <label key={productType}>
              <input type="radio" name="productType" checked={form.productType === productType} onChange={() => update({ productType })} />{" "}
              {label}
            </label>
          ))}
        </fieldset>
      ) : null}
    </EditorSection>
  );
}
