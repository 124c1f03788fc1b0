// "Transferir inventario": part of a row's stock to another active warehouse.
import { useState } from "react";
import { errorText } from "../../core/actions/errorText";
import { useActionGuard } from "../../core/actions/useActionGuard";
import { useOperationIdKeeper } from "../../core/actions/useOperationId";
import type { InventoryRow } from "../../core/records/inventory";
import type { Warehouse } from "../../core/records/masterData";
import { Field, FormDialog, Select } from "../../kit";
import { activeWarehouses, canTransfer, shownQuantity, variantLabel, warehouseLabel } from "./inventoryRules";
import { submitTransfer, type InventoryApi } from "./inventoryWrites";

export interface TransferDialogProps {
  api: Pick<InventoryApi, "openInventory" | "adjustInventory" | "transferInventory" | "completeStockCount">;
  organizationId: string;
  row: InventoryRow;
  warehouses: readonly Warehouse[];
  onDone: () => void;
  onCancel: () => void;
}

export function TransferDialog({ api, organizationId, row, warehouses, onDone, onCancel }: TransferDialogProps) {
  const keeper = useOperationIdKeeper();
  const guard = useActionGuard();
  const [destination, setDestination] = useState("");
  const [quantity, setQuantity] = useState("");
  const [note, setNote] = useState("");
  const [error, setError] = useState<string | null>(null);
  const targets = activeWarehouses(warehouses).filter((w) => w.id !== row.warehouse.id);
  const chosen = targets.find((w) => w.id === destination);

  const submit = () =>
    void guard.run(async () => {
      setError(null);
      try {
        await submitTransfer(api, organizationId, keeper, row, destination, quantity, note);
        onDone();
      } catch (reason) {
        setError(errorText(reason, "No fue posible completar la transferencia."));
      }
    });

  return (
    <FormDialog
      title="Transferir inventario"
      description={`${row.productName} · ${variantLabel(row.variantTitle)}`}
      submitLabel={guard.busy ? "Transfiriendo…" : "Confirmar transferencia"}
      submitDisabled={!canTransfer(destination, quantity, row.availableQuantity)}
      onSubmit={submit}
      onCancel={onCancel}
      busy={guard.busy}
      error={error}
      formClassName="vk-inventory__form"
    >
      <p className="vk-inventory__route">
        <span>Origen {row.warehouse.name}</span> → <span>Destino {chosen ? chosen.name : "Selecciona"}</span>
      </p>
      <p className="vk-inventory__muted">
        Físico {shownQuantity(row.quantity)} · Reservado {shownQuantity(row.reservedQuantity)}
      </p>
      <Select
        label="Almacén destino"
        value={destination}
        placeholder="Selecciona…"
        options={targets.map((w) => ({ value: w.id, label: warehouseLabel(w) }))}
        onChange={(e) => setDestination(e.target.value)}
      />
      <Field
        label={`Cantidad disponible: ${shownQuantity(row.availableQuantity)}`}
        placeholder="0.0000"
        inputMode="decimal"
        value={quantity}
        onChange={(e) => setQuantity(e.target.value)}
      />
      <Field variant="textarea" label="Nota" rows={2} maxLength={1000} value={note} onChange={(e) => setNote(e.target.value)} />
    </FormDialog>
  );
}
