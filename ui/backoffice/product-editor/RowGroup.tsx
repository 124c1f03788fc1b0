// A list of rows the editor adds and removes (presentations, kit components): a heading, a
// note, each row's fields with its "Quitar", and the button that adds one.
import type { ReactNode } from "react";
import { Button } from "../../kit";
import { RemoveRowButton } from "./RemoveRowButton";
import { replaceRow } from "./rowEdits";

export interface RowGroupProps<T extends { key: string }> {
  title: string;
  note: string;
  rows: T[];
  disabled: boolean;
  /** The accessible name of the n-th row's "Quitar" (counted from 1). */
  removeLabel: (n: number) => string;
  addLabel: string;
  newRow: () => T;
  onChange: (rows: T[]) => void;
  /** The row's fields; `edit` changes that row only. */
  fields: (row: T, edit: (change: Partial<T>) => void) => ReactNode;
}

export function RowGroup<T extends { key: string }>(props: RowGroupProps<T>) {
  const { rows, disabled, onChange } = props;
  return (
    <div className="vk-editor__group">
      <h3 className="vk-editor__subhead">{props.title}</h3>
      <p className="vk-editor__muted">{props.note}</p>
      {rows.map((row, index) => (
        <div className="vk-editor__row" key={row.key}>
          {props.fields(row, (change) => onChange(replaceRow(rows, row, change)))}
          <RemoveRowButton
            label={props.removeLabel(index + 1)}
            disabled={disabled}
            onRemove={() => onChange(rows.filter((r) => r !== row))}
          />
        </div>
      ))}
      <Button type="button" size="sm" disabled={disabled} onClick={() => onChange([...rows, props.newRow()])}>
        {props.addLabel}
      </Button>
    </div>
  );
}
