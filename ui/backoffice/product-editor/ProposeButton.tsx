// A button that reserves internal codes from the service ("Generar", "Proponer", "Proponer códigos").
import { Button } from "../../kit";

export function ProposeButton({
  label,
  reserving,
  disabled,
  onPropose,
}: {
  label: string;
  reserving: boolean;
  disabled: boolean;
  onPropose: () => void;
}) {
  return (
    <Button type="button" size="sm" disabled={disabled} onClick={onPropose}>
      {reserving ? "Generando..." : label}
    </Button>
  );
}
