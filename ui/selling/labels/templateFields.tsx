// The template editor's two kinds of entry: a number within bounds and a choice among a few.
import { Field, Select } from "../../kit";

/** A blank entry reads as no number, which the template's save refuses. */
export const typedNumber = (text: string): number => (text.trim() === "" ? Number.NaN : Number(text));

export interface RangeFieldProps {
  label: string;
  min: number;
  max: number;
  value: number;
  onValue: (value: number) => void;
}

export function RangeField({ label, min, max, value, onValue }: RangeFieldProps) {
  return (
    <Field
      label={label}
      type="number"
      min={String(min)}
      max={String(max)}
      value={String(value)}
      onChange={(event) => onValue(typedNumber(event.target.value))}
    />
  );
}

export interface ChoiceFieldProps<T extends string> {
  label: string;
  value: T;
  options: readonly { value: T; label: string }[];
  /** The picked value as the list holds it. */
  onPick: (value: string) => void;
}

export function ChoiceField<T extends string>({ label, value, options, onPick }: ChoiceFieldProps<T>) {
  return <Select label={label} value={value} options={options} onChange={(event) => onPick(event.target.value)} />;
}
