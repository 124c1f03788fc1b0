import { useEffect, useState } from "react";
import type { ProductDraft } from "../../core/records/help";
import type { Warehouse } from "../../core/records/masterData";
import { Button, Select } from "../../kit";
import { branchWarehouses, canCreate, draftFacts, isExpired, needsWarehouse, taxText } from "./drafts";

export interface DraftCardProps {
  draft: ProductDraft;
  branchId: string;
  warehouses: readonly Warehouse[];
  busy: boolean;
  canImport: boolean;
  now: () => number;
  onEdit: () => void;
  onConfirm: (warehouseId: string) => void;
}

/** "Producto propuesto": the draft, its expiry timer and its confirmation. */
export function DraftCard({ draft, branchId, warehouses, busy, canImport, now, onEdit, onConfirm }: DraftCardProps) {
  const [expired, setExpired] = useState(() => isExpired(draft, now()));
  const choice = branchWarehouses(warehouses, branchId);
  const [picked, setPicked] = useState<string | null>(null);
  const warehouseId = picked ?? choice.preselected;

  // Marks the draft expired at its time.
  useEffect(() => {
    const left = draft.expiresAt - now();
    if (left <= 0) {
      setExpired(true);
      return;
    }
    setExpired(false);
    const timer = setTimeout(() => setExpired(true), Math.min(left, 2_147_483_647));
    return () => clearTimeout(timer);
  }, [draft, now]);

  const stocked = needsWarehouse(draft);
  return (
    <section className="vk-assistant__draft" aria-label="Producto propuesto">
      <h3>Producto propuesto</h3>
      <p className="vk-assistant__draft-name">{draft.name}</p>
      <p>Precio: MXN {draft.price}</p>
      <p>{taxText(draft)}</p>
      {draft.category ? <p>Categoría: {draft.category}</p> : null}
      <p>{draftFacts(draft)}</p>
      {stocked ? (
        <Select
          label="Almacén"
          placeholder="Selecciona almacén"
          value={warehouseId}
          options={choice.options.map((w) => ({ value: w.id, label: w.name }))}
          onChange={(e) => setPicked(e.target.value)}
        />
      ) : null}
      <p className="vk-assistant__muted">
        {expired
          ? "Esta propuesta venció. Pide una nueva para continuar."
          : "Propuesta temporal · revisa los datos antes de crear el producto."}
      </p>
      <div className="vk-assistant__draft-actions">
        <Button size="sm" disabled={busy} onClick={onEdit}>
          Editar
        </Button>
        <Button
          size="sm"
          variant="primary"
          disabled={!canCreate(draft, { busy, expired, canImport, warehouseId })}
          onClick={() => {
            // An expired draft is only marked so, never sent.
            if (isExpired(draft, now())) setExpired(true);
            else onConfirm(warehouseId);
          }}
        >
          Crear producto
        </Button>
      </div>
    </section>
  );
}
