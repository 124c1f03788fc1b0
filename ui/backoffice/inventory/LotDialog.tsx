// "Operar lote": transfer the lot to another warehouse or write part of it off as damaged. The
// dialog keeps one operation id while it is open, so retrying after a lost reply moves stock once.
import { useState } from "react";
import { useActionGuard } from "../../core/actions/useActionGuard";
import { useOperationIdKeeper } from "../../core/actions/useOperationId";
import type { InventoryLot } from "../../core/records/inventory";
import { Button, Dialog, ErrorLine, Field, Select } from "../../kit";
import type { PanelShared } from "./panelShared";
import { activeWarehouses, readQuantity, warehouseLabel } from "./inventoryRules";
import { submitLotDamage, submitLotTransfer } from "./inventoryWrites";
import { errorText } from "../../core/actions/errorText";

export interface LotDialogProps {
  shared: PanelShared;
  lot: InventoryLot;
  onDone: () => void;
  onCancel: () => void;
}

export function LotDialog({ shared, lot, onDone, onCancel }: LotDialogProps) {
  const { api, organizationId, can, base } = shared;
  const keeper = useOperationIdKeeper();
  const guard = useActionGuard();
  const [quantity, setQuantity] = useState("");
  const [destination, setDestination] = useState("");
  const [error, setError] = useState<string | null>(null);
  const hasQuantity = (readQuantity(quantity) ?? 0n) > 0n;
  const target = { id: lot.id, variantId: lot.variantId, warehouseId: lot.warehouseId };

  const run = (write: () => Promise<unknown>) =>
    void guard.run(async () => {
      setError(null);
      try {
        await write();
        onDone();
      } catch (reason) {
        setError(errorText(reason, "No fue posible operar el lote."));
      }
    });

  return (
    <Dialog
      open
      onOpenChange={(open) => !open && !guard.busy && onCancel()}
      title={`Operar lote ${lot.lotCode}`}
      description={lot.productName}
      size="md"
    >
      <div className="vk-inventory__form">
        <Field label="Cantidad" placeholder="0.0000" inputMode="decimal" value={quantity} onChange={(e) => setQuantity(e.target.value)} />
        {can.transfer ? (
          <>
            <Select
              label="Destino"
              value={destination}
              placeholder="Selecciona…"
              options={activeWarehouses(base.warehouses)
                .filter((w) => w.id !== lot.warehouseId)
                .map((w) => ({ value: w.id, label: warehouseLabel(w) }))}
              onChange={(e) => setDestination(e.target.value)}
            />
            <Button
              variant="primary"
              busy={guard.busy}
              disabled={!destination || !hasQuantity}
              onClick={() => run(() => submitLotTransfer(api, organizationId, keeper, target, destination, quantity))}
            >
              Transferir lote
            </Button>
          </>
        ) : null}
        {can.adjust ? (
          <Button
            variant="danger"
            busy={guard.busy}
            disabled={!hasQuantity}
            onClick={() => run(() => submitLotDamage(api, organizationId, keeper, target, quantity))}
          >
            Registrar merma
          </Button>
        ) : null}
        <ErrorLine message={error} />
      </div>
    </Dialog>
  );
}
