// "Inventario inicial" / "Ajustar inventario": one movement of one row, previewed in fixed point.
import { useState } from "react";
import { errorText } from "../../core/actions/errorText";
import { useActionGuard } from "../../core/actions/useActionGuard";
import { useOperationIdKeeper } from "../../core/actions/useOperationId";
import type { InventoryRow } from "../../core/records/inventory";
import { Field, FormDialog, Select } from "../../kit";
import { canConfirmMovement, movementPreview, newMovementForm, REASONS, variantLabel, type MovementForm } from "./inventoryRules";
import { submitMovement, type InventoryApi } from "./inventoryWrites";

export interface MovementDialogProps {
  api: Pick<InventoryApi, "openInventory" | "adjustInventory" | "transferInventory" | "completeStockCount">;
  organizationId: string;
  row: InventoryRow;
  kind: MovementForm["kind"];
  onDone: () => void;
  onCancel: () => void;
}

const DIRECTIONS = [
  { value: "in", label: "Entrada" },
  { value: "out", label: "Salida" },
];

export function MovementDialog({ api, organizationId, row, kind, onDone, onCancel }: MovementDialogProps) {
  // One id per dialog: a retry after a failure or a lost reply cannot move stock twice.
  const keeper = useOperationIdKeeper();
  const guard = useActionGuard();
  const [form, setForm] = useState(() => newMovementForm(kind));
  const [error, setError] = useState<string | null>(null);
  const set = (patch: Partial<MovementForm>) => setForm((current) => ({ ...current, ...patch }));
  const direction = kind === "opening" ? "in" : form.direction;
  const preview = movementPreview(row.quantity, form.quantity, direction);

  const submit = () =>
    void guard.run(async () => {
      setError(null);
      try {
        await submitMovement(api, organizationId, keeper, form, row);
        onDone();
      } catch (reason) {
        setError(errorText(reason, "No fue posible registrar el movimiento."));
      }
    });

  return (
    <FormDialog
      title={kind === "opening" ? "Inventario inicial" : "Ajustar inventario"}
      description={`${row.productName} · ${variantLabel(row.variantTitle)} · ${row.warehouse.name}`}
      submitLabel={guard.busy ? "Guardando…" : "Confirmar movimiento"}
      submitDisabled={!canConfirmMovement(form, row.quantity)}
      onSubmit={submit}
      onCancel={onCancel}
      busy={guard.busy}
      error={error}
      formClassName="vk-inventory__form"
    >
      {kind === "adjustment" ? (
        <Select
          label="Tipo"
          value={form.direction}
          options={DIRECTIONS}
          onChange={(e) => set({ direction: e.target.value as "in" | "out" })}
        />
      ) : null}
      <Field
        label="Cantidad"
        placeholder="0.0000"
        inputMode="decimal"
        value={form.quantity}
        onChange={(e) => set({ quantity: e.target.value })}
      />
      {kind === "adjustment" ? (
        <Select
          label="Razón"
          value={form.reason}
          options={REASONS}
          onChange={(e) => set({ reason: e.target.value as MovementForm["reason"] })}
        />
      ) : null}
      <Field
        variant="textarea"
        label="Nota"
        rows={2}
        maxLength={1000}
        placeholder={kind === "adjustment" && form.reason === "other" ? "Obligatoria para Otra razón" : "Opcional"}
        value={form.note}
        onChange={(e) => set({ note: e.target.value })}
      />
      <div className="vk-inventory__preview" role="status" aria-label="Vista previa">
        <span>Actual {preview.current}</span>
        <span>Movimiento {preview.movement}</span>
        <strong className={preview.negative ? "vk-inventory__negative" : undefined}>Resultante {preview.result}</strong>
      </div>
    </FormDialog>
  );
}
