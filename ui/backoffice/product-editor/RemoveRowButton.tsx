// The "Quitar" of one row in the editor's lists; its accessible name says which row.
import { Button } from "../../kit";

export function RemoveRowButton({ label, disabled, onRemove }: { label: string; disabled: boolean; onRemove: () => void }) {
  return (
    <Button type="button" size="sm" variant="ghost" disabled={disabled} aria-label={label} onClick={onRemove}>
      Quitar
    </Button>
  );
}
