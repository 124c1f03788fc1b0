// The three codes of the simple product or of one combination: internal (with its propose
// button), barcode and supplier key, each marked when it repeats inside the product.
import type { ReactNode } from "react";
import { Field } from "../../kit";
import type { CodeFields } from "./editorForm";

export interface CodeInputsProps {
  /** The codes' place in the product ("simple", "combo:<key>"), as the repeated-code check names them. */
  prefix: string;
  codes: CodeFields;
  disabled: boolean;
  reserving: boolean;
  codeError: (id: string) => string | undefined;
  onChange: (codes: CodeFields) => void;
  propose: ReactNode;
}

export function CodeInputs({ prefix, codes, disabled, reserving, codeError, onChange, propose }: CodeInputsProps) {
  return (
    <>
      <div className="vk-editor__row">
        <Field
          label="Código personalizado (opcional)"
          placeholder="Ej. VSK-000001"
          value={codes.internal}
          disabled={disabled || reserving}
          hint={codes.internal.trim() ? undefined : "VESKAR asignará un código al guardar."}
          error={codeError(`${prefix}.internal`)}
          onChange={(event) => onChange({ ...codes, internal: event.target.value, generated: false })}
        />
        {propose}
      </div>
      <Field
        label="Código de barras (opcional)"
        placeholder="Escanear o escribir..."
        value={codes.barcode}
        disabled={disabled}
        error={codeError(`${prefix}.barcode`)}
        onChange={(event) => onChange({ ...codes, barcode: event.target.value })}
      />
      <Field
        label="Clave del proveedor (opcional)"
        value={codes.supplier}
        disabled={disabled}
        error={codeError(`${prefix}.supplier`)}
        onChange={(event) => onChange({ ...codes, supplier: event.target.value })}
      />
    </>
  );
}
