// "Ajustar stock": one movement in or out of a warehouse, previewed against
// the stock already read.
import type { Warehouse } from "../../core/records/masterData";
import type { Product } from "../../core/records/products";
import { Field, FormDialog, Select } from "../../kit";
import { adjustmentPreview, canRegister, NO_BALANCE, type AdjustmentForm, type Direction } from "./adjustment";
import { unitsText, toUnits, variantTitle } from "./catalogRules";

export interface AdjustStockDialogProps {
  product: Product;
  warehouses: readonly Warehouse[];
  form: AdjustmentForm;
  current: string | null;
  onChange: (form: AdjustmentForm) => void;
  onSubmit: () => void;
  onCancel: () => void;
  busy: boolean;
  error: string | null;
}

const DIRECTIONS = [
  { value: "in", label: "Entrada" },
  { value: "out", label: "Salida" },
];

export function AdjustStockDialog({
  product,
  warehouses,
  form,
  current,
  onChange,
  onSubmit,
  onCancel,
  busy,
  error,
}: AdjustStockDialogProps) {
  const set = (patch: Partial<AdjustmentForm>) => onChange({ ...form, ...patch });
  const preview = adjustmentPreview(form, current);
  const warehouse = warehouses.find((candidate) => candidate.id === form.warehouseId);
  const currentUnits = current === null ? null : toUnits(current);
  return (
    <FormDialog
      title="Ajustar stock"
      description={product.name}
      submitLabel="Registrar movimiento"
      submitDisabled={!canRegister(form, current)}
      onSubmit={onSubmit}
      onCancel={onCancel}
      busy={busy}
      error={error}
      formClassName="vk-catalog__adjust"
    >
      <Select
        label="Color y talla"
        value={form.variantId}
        placeholder="Selecciona…"
        options={product.variants
          .filter((variant) => variant.status === "active")
          .map((variant) => ({ value: variant.id, label: variantTitle(variant, product.name) }))}
        onChange={(event) => set({ variantId: event.target.value })}
      />
      <Select
        label="Almacén"
        value={form.warehouseId}
        placeholder="Selecciona…"
        options={warehouses.map((candidate) => ({ value: candidate.id, label: candidate.name }))}
        onChange={(event) => set({ warehouseId: event.target.value })}
      />
      <Select
        label="Movimiento"
        value={form.direction}
        options={DIRECTIONS}
        onChange={(event) => set({ direction: event.target.value as Direction })}
      />
      <Field variant="number" label="Cantidad" value={form.quantity} onChange={(event) => set({ quantity: event.target.value })} />
      <Field
        variant="textarea"
        label="Nota (opcional)"
        rows={2}
        maxLength={1000}
        value={form.note}
        onChange={(event) => set({ note: event.target.value })}
      />
      <div className="vk-catalog__adjust-preview" role="status">
        <span>{warehouse ? warehouse.name : "Sin almacén"}</span>
        <span>{currentUnits === null ? NO_BALANCE : `Stock físico: ${unitsText(currentUnits)}`}</span>
        <strong>{preview.line}</strong>
      </div>
    </FormDialog>
  );
}
