// "Nota y descuento" of the whole sale: the general note and, with the
// discount capability, the sale discount and its reason.
import { memo } from "react";
import { Field } from "../../kit";
import { needsReason } from "./discounts";

export interface SaleNoteDiscountProps {
  note: string;
  discount: string;
  reason: string;
  canDiscount: boolean;
  disabled: boolean;
  onNote: (value: string) => void;
  onDiscount: (value: string) => void;
  onReason: (value: string) => void;
}

function SaleNoteDiscountView(props: SaleNoteDiscountProps) {
  return (
    <details className="vk-sale-extras">
      <summary>Nota y descuento</summary>
      <div className="vk-sale-extras__body">
        <Field
          variant="textarea"
          label="Nota general"
          placeholder="Detalles de la venta"
          maxLength={2000}
          rows={2}
          value={props.note}
          disabled={props.disabled}
          onChange={(event) => props.onNote(event.target.value)}
        />
        {props.canDiscount ? (
          <>
            <Field
              variant="number"
              label="Descuento general"
              hint="Importe"
              prefix="$"
              selectOnFocus
              value={props.discount}
              disabled={props.disabled}
              onChange={(event) => props.onDiscount(event.target.value)}
            />
            {needsReason(props.discount) ? (
              <Field
                label="Motivo del descuento"
                required
                maxLength={240}
                value={props.reason}
                disabled={props.disabled}
                onChange={(event) => props.onReason(event.target.value)}
              />
            ) : null}
          </>
        ) : null}
      </div>
    </details>
  );
}

export const SaleNoteDiscount = memo(SaleNoteDiscountView);
