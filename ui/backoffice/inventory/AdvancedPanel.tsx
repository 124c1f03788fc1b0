// "Control avanzado y trazabilidad": stock policies and alerts, partial counts and lots, loaded
// when the panel is first opened.
import { useCallback, useEffect, useRef, useState } from "react";
import { errorText } from "../../core/actions/errorText";
import { AlertLine, Button, Spinner, Tabs } from "../../kit";
import { defaultLotVariant, thresholdDays } from "./advancedRules";
import { loadAdvancedBase, loadAdvancedLists, type AdvancedBase, type AdvancedLists, type ListChoices } from "./advancedLoad";
import { AlertsTab } from "./AlertsTab";
import type { InventoryCapabilities } from "./capabilities";
import { CountsTab } from "./CountsTab";
import { activeWarehouses } from "./inventoryRules";
import type { InventoryApi } from "./inventoryWrites";
import { LotsTab } from "./LotsTab";
import type { PanelShared } from "./panelShared";

export interface AdvancedPanelProps {
  api: InventoryApi;
  organizationId: string;
  can: InventoryCapabilities;
}

const EMPTY_LISTS: AdvancedLists = { alerts: [], counts: [], lots: [] };

export function AdvancedPanel({ api, organizationId, can }: AdvancedPanelProps) {
  const [base, setBase] = useState<AdvancedBase | null>(null);
  const [lists, setLists] = useState<AdvancedLists>(EMPTY_LISTS);
  const [banner, setBanner] = useState<string | null>(null);
  const [loading, setLoading] = useState(true);
  // Policies and counts share one warehouse and one variant; lots have their own.
  const [choices, setChoices] = useState<ListChoices & { variantId: string; threshold: string }>({
    policyWarehouseId: "",
    alertStatus: "",
    lotWarehouseId: "",
    lotVariantId: "",
    expiry: "",
    days: 30,
    withCounts: can.count,
    variantId: "",
    threshold: "30",
  });

  const choicesRef = useRef(choices);
  choicesRef.current = choices;

  const fail = useCallback((reason: unknown, fallback: string) => setBanner(errorText(reason, fallback)), []);

  const loadLists = useCallback(
    (current: ListChoices) =>
      loadAdvancedLists(api, organizationId, current).then(setLists, (reason: unknown) =>
        fail(reason, "No fue posible cargar inventario avanzado."),
      ),
    [api, organizationId, fail],
  );

  const loadAll = useCallback(async () => {
    setLoading(true);
    try {
      const found = await loadAdvancedBase(api, organizationId);
      const first = activeWarehouses(found.warehouses)[0]?.id ?? "";
      const current = choicesRef.current;
      const next = {
        ...current,
        policyWarehouseId: current.policyWarehouseId || first,
        lotWarehouseId: current.lotWarehouseId || first,
        variantId: current.variantId || (found.options[0]?.variantId ?? ""),
        lotVariantId: current.lotVariantId || defaultLotVariant(found.options),
      };
      setChoices(next);
      setBase(found);
      await loadLists({ ...next, days: thresholdDays(next.threshold) });
    } catch (reason) {
      fail(reason, "No fue posible cargar inventario avanzado.");
    } finally {
      setLoading(false);
    }
  }, [api, organizationId, loadLists, fail]);

  useEffect(() => {
    void loadAll();
  }, [loadAll]);

  const choose = (patch: Partial<typeof choices>) => setChoices((current) => ({ ...current, ...patch }));
  const apply = () => void loadLists({ ...choices, days: thresholdDays(choices.threshold) });

  const shared: PanelShared | null = base ? { api, organizationId, can, base, fail, reload: () => void loadAll() } : null;

  return (
    <div className="vk-inventory__panel">
      <header className="vk-inventory__panel-head">
        <div>
          <h2 className="vk-inventory__panel-title">Control avanzado y trazabilidad</h2>
          <p className="vk-inventory__muted">Políticas, conteos y lotes</p>
        </div>
        <Button size="sm" busy={loading} onClick={() => void loadAll()}>
          Actualizar
        </Button>
      </header>
      {banner ? (
        <AlertLine tone="danger" onDismiss={() => setBanner(null)} dismissLabel="Cerrar">
          {banner}
        </AlertLine>
      ) : null}
      {!shared ? (
        <p className="vk-inventory__muted" role="status">
          {loading ? <Spinner size="sm" /> : null} Cargando inventario avanzado…
        </p>
      ) : (
        <Tabs
          label="Inventario avanzado"
          defaultValue="alerts"
          items={[
            {
              value: "alerts",
              label: "Alertas",
              content: <AlertsTab shared={shared} alerts={lists.alerts} choices={choices} onChoose={choose} onApply={apply} />,
            },
            ...(can.count
              ? [
                  {
                    value: "counts",
                    label: "Conteos",
                    content: (
                      <CountsTab
                        shared={shared}
                        counts={lists.counts}
                        warehouseId={choices.policyWarehouseId}
                        variantId={choices.variantId}
                        onChoose={choose}
                      />
                    ),
                  },
                ]
              : []),
            {
              value: "lots",
              label: "Lotes",
              content: <LotsTab shared={shared} lots={lists.lots} choices={choices} onChoose={choose} onApply={apply} />,
            },
          ]}
        />
      )}
    </div>
  );
}
