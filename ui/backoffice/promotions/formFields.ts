// Binds a form's text members to kit fields: the label, the value and the
// change handler of one member in one call, so dialogs do not spell the same
// three props for every field.
import type { ChangeEvent } from "react";

type TextKeys<F> = { [K in keyof F]: F[K] extends string ? K : never }[keyof F];

export interface BoundField {
  label: string;
  value: string;
  onChange: (event: ChangeEvent<HTMLInputElement | HTMLTextAreaElement>) => void;
  inputMode?: "decimal" | "numeric";
}

export function fieldBinder<F>(form: F, set: (key: TextKeys<F>, value: string) => void) {
  return (key: TextKeys<F>, label: string, inputMode?: "decimal" | "numeric"): BoundField => ({
    label,
    value: form[key] as string,
    onChange: (event) => set(key, event.target.value),
    ...(inputMode ? { inputMode } : {}),
  });
}
