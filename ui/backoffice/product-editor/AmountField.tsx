// A decimal entry of the editor: a price of a list or an opening stock.
import { Field } from "../../kit";

export interface AmountFieldProps {
  label: string;
  value: string;
  disabled: boolean;
  placeholder?: string;
  required?: boolean;
  error?: string;
  onValue: (value: string) => void;
}

export function AmountField({ label, value, disabled, placeholder, required, error, onValue }: AmountFieldProps) {
  return (
    <Field
      label={label}
      placeholder={placeholder}
      required={required}
      inputMode="decimal"
      value={value}
      disabled={disabled}
      error={error}
      onChange={(event) => onValue(event.target.value)}
    />
  );
}
