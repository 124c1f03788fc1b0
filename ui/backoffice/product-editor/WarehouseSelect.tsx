// Where the opening stock is registered, when the branch has more than one warehouse.
import type { Warehouse } from "../../core/records/masterData";
import { Select } from "../../kit";

export interface WarehouseSelectProps {
  label: string;
  warehouses: Warehouse[];
  value: string;
  disabled: boolean;
  onChange: (warehouseId: string) => void;
}

export function WarehouseSelect({ label, warehouses, value, disabled, onChange }: WarehouseSelectProps) {
  return (
    <Select
      label={label}
      value={value}
      disabled={disabled}
      options={warehouses.map((w) => ({ value: w.id, label: w.name }))}
      onChange={(event) => onChange(event.target.value)}
    />
  );
}
