// "Historial de movimientos" of one row, newest first, older pages appended on request.
import { useCallback, useEffect, useState } from "react";
import { errorText } from "../../core/actions/errorText";
import { parseInventoryMovements, type InventoryMovement, type InventoryRow } from "../../core/records/inventory";
import { Button, Dialog, EmptyState, Spinner } from "../../kit";
import { historyEntry, variantLabel } from "./inventoryRules";
import type { InventoryApi } from "./inventoryWrites";

export interface HistoryDialogProps {
  api: Pick<InventoryApi, "listInventoryMovements">;
  organizationId: string;
  row: InventoryRow;
  onClose: () => void;
}

export function HistoryDialog({ api, organizationId, row, onClose }: HistoryDialogProps) {
  const [entries, setEntries] = useState<InventoryMovement[]>([]);
  const [cursor, setCursor] = useState<string | null>(null);
  const [loading, setLoading] = useState(true);
  const [failure, setFailure] = useState<string | null>(null);

  const load = useCallback(
    async (after: string | null) => {
      setLoading(true);
      setFailure(null);
      try {
        const page = await api.listInventoryMovements(organizationId, {
          variantId: row.variantId,
          warehouseId: row.warehouse.id,
          limit: 20,
          ...(after ? { cursor: after } : {}),
        });
        const found = parseInventoryMovements(page.data);
        setEntries((current) => (after ? [...current, ...found] : found));
        setCursor(page.nextCursor);
      } catch (reason) {
        setFailure(errorText(reason, "Revisa tu conexión y vuelve a intentar."));
      } finally {
        setLoading(false);
      }
    },
    [api, organizationId, row],
  );

  useEffect(() => {
    void load(null);
  }, [load]);

  return (
    <Dialog
      open
      onOpenChange={(open) => !open && onClose()}
      title="Historial de movimientos"
      description={`${row.productName} · ${variantLabel(row.variantTitle)} · ${row.warehouse.name}`}
      size="lg"
    >
      {failure ? (
        <EmptyState title="No fue posible cargar movimientos" action={<Button onClick={() => void load(null)}>Reintentar</Button>}>
          {failure}
        </EmptyState>
      ) : entries.length === 0 && loading ? (
        <p className="vk-inventory__muted" role="status">
          <Spinner size="sm" /> Consultando historial…
        </p>
      ) : entries.length === 0 ? (
        <EmptyState title="Sin movimientos">Este producto o talla aún no tiene movimientos en el almacén.</EmptyState>
      ) : (
        <ol className="vk-inventory__history" aria-label="Movimientos">
          {entries.map((movement) => {
            const entry = historyEntry(movement);
            return (
              <li key={movement.id} className="vk-inventory__entry">
                <span>{entry.when}</span>
                <strong>{entry.type}</strong>
                <span className="vk-inventory__delta">{entry.delta}</span>
                <span>{entry.balance}</span>
                <span className="vk-inventory__muted">{entry.who}</span>
              </li>
            );
          })}
        </ol>
      )}
      {cursor && !failure ? (
        <Button size="sm" busy={loading} onClick={() => void load(cursor)}>
          Cargar anteriores
        </Button>
      ) : null}
    </Dialog>
  );
}
