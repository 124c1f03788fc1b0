// "Alertas": the stock policy form (for who may keep policies) and the alerts the service derives.
import { useState } from "react";
import { useActionGuard } from "../../core/actions/useActionGuard";
import type { StockAlert, StockAlertStatus } from "../../core/records/inventory";
import { Badge, Button, EmptyState, Field, Select } from "../../kit";
import type { PanelShared } from "./panelShared";
import { ALERT_LABELS, alertTone, optionLabel, policyRequest } from "./advancedRules";
import { activeWarehouses, shownQuantity, warehouseLabel } from "./inventoryRules";

export interface AlertsTabProps {
  shared: PanelShared;
  alerts: StockAlert[];
  choices: { policyWarehouseId: string; variantId: string; alertStatus: StockAlertStatus | "" };
  onChoose: (patch: { policyWarehouseId?: string; variantId?: string; alertStatus?: StockAlertStatus | "" }) => void;
  onApply: () => void;
}

const STATUSES: StockAlertStatus[] = ["normal", "low", "reorder", "out_of_stock", "overstock"];

export function AlertsTab({ shared, alerts, choices, onChoose, onApply }: AlertsTabProps) {
  const { api, organizationId, can, base, fail, reload } = shared;
  const guard = useActionGuard();
  const [policy, setPolicy] = useState({ minimum: "0", reorder: "0", maximum: "", preferred: "" });
  const set = (patch: Partial<typeof policy>) => setPolicy((current) => ({ ...current, ...patch }));

  const save = () =>
    void guard.run(async () => {
      try {
        await api.saveStockPolicy(organizationId, choices.policyWarehouseId, choices.variantId, policyRequest(policy));
        reload();
      } catch (reason) {
        fail(reason, "No fue posible guardar la política.");
      }
    });

  return (
    <div className="vk-inventory__tab">
      {can.stockPolicies ? (
        <form
          className="vk-inventory__form vk-inventory__form--grid"
          aria-label="Política de stock"
          onSubmit={(event) => {
            event.preventDefault();
            save();
          }}
        >
          <h3 className="vk-inventory__tab-title">Política de stock</h3>
          <Select
            label="Almacén"
            value={choices.policyWarehouseId}
            options={activeWarehouses(base.warehouses).map((w) => ({ value: w.id, label: warehouseLabel(w) }))}
            onChange={(e) => onChoose({ policyWarehouseId: e.target.value })}
          />
          <Select
            label="Presentación o talla"
            value={choices.variantId}
            options={base.options.map((o) => ({ value: o.variantId, label: optionLabel(o) }))}
            onChange={(e) => onChoose({ variantId: e.target.value })}
          />
          <Field label="Mínimo" inputMode="decimal" value={policy.minimum} onChange={(e) => set({ minimum: e.target.value })} />
          <Field label="Punto de reorden" inputMode="decimal" value={policy.reorder} onChange={(e) => set({ reorder: e.target.value })} />
          <Field label="Máximo (opcional)" inputMode="decimal" value={policy.maximum} onChange={(e) => set({ maximum: e.target.value })} />
          <Field
            label="Preferido (opcional)"
            inputMode="decimal"
            value={policy.preferred}
            onChange={(e) => set({ preferred: e.target.value })}
          />
          <Button type="submit" variant="primary" busy={guard.busy} disabled={!choices.policyWarehouseId || !choices.variantId}>
            Guardar política
          </Button>
        </form>
      ) : (
        <EmptyState title="Políticas protegidas" headingLevel={3}>
          Tu rol puede consultar alertas, pero no modificar políticas.
        </EmptyState>
      )}
      <div className="vk-inventory__filters">
        <Select
          label="Estado"
          value={choices.alertStatus}
          options={[{ value: "", label: "Todos" }, ...STATUSES.map((s) => ({ value: s, label: ALERT_LABELS[s] }))]}
          onChange={(e) => onChoose({ alertStatus: e.target.value as StockAlertStatus | "" })}
        />
        <Button onClick={onApply}>Aplicar filtros</Button>
      </div>
      {alerts.length === 0 ? (
        <EmptyState title="Sin alertas configuradas" headingLevel={3}>
          Guarda una política para derivar mínimo, reorden, agotado o excedido.
        </EmptyState>
      ) : (
        <ul className="vk-inventory__cards" aria-label="Alertas de stock">
          {alerts.map((alert) => (
            <li key={`${alert.warehouseId}:${alert.variantId}`} className="vk-inventory__card">
              <strong>
                {alert.productName} · {alert.variantTitle}
              </strong>
              <span className="vk-inventory__muted">{alert.warehouseName}</span>
              <Badge tone={alertTone(alert.status)}>{ALERT_LABELS[alert.status]}</Badge>
              <span>
                Actual {shownQuantity(alert.currentStock)} · Sugerido{" "}
                {alert.suggestedReorder === null ? "—" : shownQuantity(alert.suggestedReorder)}
              </span>
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}
