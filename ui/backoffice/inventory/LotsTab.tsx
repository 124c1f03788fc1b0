// "Lotes": lot tracking per variant, the lot list with expiries, and one lot's actions.
import { useState } from "react";
import { useActionGuard } from "../../core/actions/useActionGuard";
import type { InventoryLot } from "../../core/records/inventory";
import { Badge, Button, EmptyState, Field, Select } from "../../kit";
import type { PanelShared } from "./panelShared";
import { canFlipLots, EXPIRY_LABELS, expiryTone, lotLines, optionLabel } from "./advancedRules";
import { activeWarehouses, warehouseLabel } from "./inventoryRules";
import { LotDialog } from "./LotDialog";

export interface LotChoices {
  lotWarehouseId: string;
  lotVariantId: string;
  expiry: InventoryLot["expiryStatus"] | "";
  threshold: string;
}

export interface LotsTabProps {
  shared: PanelShared;
  lots: InventoryLot[];
  choices: LotChoices;
  onChoose: (patch: Partial<LotChoices>) => void;
  onApply: () => void;
}

const EXPIRIES = [
  { value: "", label: "Todas" },
  { value: "expiring_soon", label: "Próximos a caducar" },
  { value: "expired", label: "Caducados" },
  { value: "valid", label: "Vigentes" },
];

export function LotsTab({ shared, lots, choices, onChoose, onApply }: LotsTabProps) {
  const { api, organizationId, can, base, fail, reload } = shared;
  const guard = useActionGuard();
  const [selected, setSelected] = useState<InventoryLot | null>(null);
  const variant = base.options.find((o) => o.variantId === choices.lotVariantId);

  const flip = () =>
    void guard.run(async () => {
      if (!variant) return;
      try {
        await api.setLotTracking(organizationId, variant.variantId, !variant.trackLots);
        reload();
      } catch (reason) {
        fail(reason, "No fue posible cambiar el control de lotes.");
      }
    });

  return (
    <div className="vk-inventory__tab">
      <div className="vk-inventory__form vk-inventory__form--grid" role="group" aria-label="Control por lotes">
        <h3 className="vk-inventory__tab-title">Control por lotes</h3>
        <Select
          label="Almacén"
          value={choices.lotWarehouseId}
          options={activeWarehouses(base.warehouses).map((w) => ({ value: w.id, label: warehouseLabel(w) }))}
          onChange={(e) => onChoose({ lotWarehouseId: e.target.value })}
        />
        <Select
          label="Presentación o talla"
          value={choices.lotVariantId}
          options={base.options.map((o) => ({ value: o.variantId, label: `${optionLabel(o)}${o.trackLots ? " · lotes" : ""}` }))}
          onChange={(e) => onChoose({ lotVariantId: e.target.value })}
        />
        <Select
          label="Caducidad"
          value={choices.expiry}
          options={EXPIRIES}
          onChange={(e) => onChoose({ expiry: e.target.value as LotChoices["expiry"] })}
        />
        <Field
          label="Umbral (días)"
          inputMode="numeric"
          value={choices.threshold}
          onChange={(e) => onChoose({ threshold: e.target.value })}
        />
        <Button onClick={onApply}>Aplicar filtros</Button>
        {can.lots && variant ? (
          <Button busy={guard.busy} disabled={!canFlipLots(base.rows, variant.variantId)} onClick={flip}>
            {variant.trackLots ? "Desactivar lotes" : "Activar lotes"}
          </Button>
        ) : null}
      </div>
      {lots.length === 0 ? (
        <EmptyState title="Sin lotes coincidentes" headingLevel={3}>
          Los lotes aparecen al recibir mercancía de un producto con control de lotes.
        </EmptyState>
      ) : (
        <ul className="vk-inventory__cards" aria-label="Lotes">
          {lots.map((lot) => {
            const text = lotLines(lot);
            const content = (
              <>
                <strong>{text.title}</strong>
                <span className="vk-inventory__muted">{text.origin}</span>
                <Badge tone={expiryTone(lot.expiryStatus)}>{EXPIRY_LABELS[lot.expiryStatus]}</Badge>
                <span>{text.stock}</span>
                <span className="vk-inventory__muted">{text.history}</span>
              </>
            );
            return (
              <li key={lot.id} className="vk-inventory__card">
                {can.transfer || can.adjust ? (
                  <button type="button" className="vk-inventory__pick" onClick={() => setSelected(lot)}>
                    {content}
                  </button>
                ) : (
                  content
                )}
              </li>
            );
          })}
        </ul>
      )}
      {selected ? (
        <LotDialog
          shared={shared}
          lot={selected}
          onDone={() => {
            setSelected(null);
            reload();
          }}
          onCancel={() => setSelected(null)}
        />
      ) : null}
    </div>
  );
}
