// "Conteos": a new partial count of one variant, the count history and the open count's
// workspace (start, capture, complete and adjust, cancel).
import { useState } from "react";
import { useActionGuard } from "../../core/actions/useActionGuard";
import { useOperationIdKeeper } from "../../core/actions/useOperationId";
import { parseStockCount, type StockCount } from "../../core/records/inventory";
import { AlertLine, Badge, Button, EmptyState, Field, Select } from "../../kit";
import type { PanelShared } from "./panelShared";
import {
  captureLines,
  capturedFields,
  COUNT_MODE_LABELS,
  COUNT_STATUS_LABELS,
  countTone,
  filterOptions,
  optionLabel,
} from "./advancedRules";
import { activeWarehouses, shownQuantity, warehouseLabel } from "./inventoryRules";
import { submitCountCompletion } from "./inventoryWrites";

export interface CountsTabProps {
  shared: PanelShared;
  counts: StockCount[];
  warehouseId: string;
  variantId: string;
  onChoose: (patch: { policyWarehouseId?: string; variantId?: string }) => void;
}

export function CountsTab({ shared, counts, warehouseId, variantId, onChoose }: CountsTabProps) {
  const { api, organizationId, can, base, fail, reload } = shared;
  const guard = useActionGuard();
  // The completion keeps its id while its outcome is unknown, so a lost reply cannot post twice.
  const completion = useOperationIdKeeper();
  const [filter, setFilter] = useState("");
  const [mode, setMode] = useState<StockCount["mode"]>("normal");
  const [open, setOpen] = useState<StockCount | null>(null);
  const [fields, setFields] = useState<Record<string, string>>({});
  const [created, setCreated] = useState<StockCount[]>([]);
  const [notice, setNotice] = useState<string | null>(null);
  const options = filterOptions(base.options, filter);
  const history = [...created.filter((c) => !counts.some((k) => k.id === c.id)), ...counts];

  const show = (count: StockCount) => {
    setOpen(count);
    setFields(capturedFields(count));
  };

  const act = (work: () => Promise<void>, fallback: string) =>
    void guard.run(async () => {
      setNotice(null);
      try {
        await work();
      } catch (reason) {
        fail(reason, fallback);
      }
    });

  const create = () =>
    act(async () => {
      const count = parseStockCount(
        await api.createStockCount(organizationId, {
          warehouseId,
          mode,
          scopeType: "selected",
          variantIds: [variantId],
          note: "Conteo desde Inventario",
        }),
      );
      setCreated((current) => [count, ...current]);
      show(count);
    }, "No fue posible crear el conteo.");

  const openCount = (id: string) =>
    act(
      async () => show(parseStockCount(await api.getStockCount(organizationId, id, can.viewExpectedCounts))),
      "No fue posible abrir el conteo.",
    );

  const start = (id: string) =>
    act(async () => {
      await api.startStockCount(organizationId, id);
      show(parseStockCount(await api.getStockCount(organizationId, id, can.viewExpectedCounts)));
    }, "No fue posible abrir el conteo.");

  const save = (count: StockCount) =>
    act(async () => {
      const capture = captureLines(count, fields);
      if (capture.problem) {
        setNotice(capture.problem);
        return;
      }
      await api.updateStockCountLines(organizationId, count.id, { lines: capture.lines });
      show(parseStockCount(await api.getStockCount(organizationId, count.id, can.viewExpectedCounts)));
    }, "No fue posible guardar cantidades.");

  const complete = (count: StockCount) =>
    act(async () => {
      show(parseStockCount(await submitCountCompletion(api, organizationId, completion, count.id)));
      reload();
    }, "No fue posible completar el conteo.");

  const cancel = (count: StockCount) =>
    act(async () => {
      show(parseStockCount(await api.cancelStockCount(organizationId, count.id)));
      reload();
    }, "No fue posible cancelar el conteo.");

  return (
    <div className="vk-inventory__tab vk-inventory__counts">
      <form
        className="vk-inventory__form vk-inventory__form--grid"
        aria-label="Nuevo conteo parcial"
        onSubmit={(event) => {
          event.preventDefault();
          create();
        }}
      >
        <h3 className="vk-inventory__tab-title">Nuevo conteo parcial</h3>
        <Select
          label="Almacén"
          value={warehouseId}
          options={activeWarehouses(base.warehouses).map((w) => ({ value: w.id, label: warehouseLabel(w) }))}
          onChange={(e) => onChoose({ policyWarehouseId: e.target.value })}
        />
        <Field label="Producto o código" value={filter} onChange={(e) => setFilter(e.target.value)} />
        <Select
          label="Presentación o talla"
          value={variantId}
          placeholder="Selecciona…"
          options={options.map((o) => ({ value: o.variantId, label: optionLabel(o) }))}
          onChange={(e) => onChoose({ variantId: e.target.value })}
        />
        <Select
          label="Modo"
          value={mode}
          options={Object.entries(COUNT_MODE_LABELS).map(([value, label]) => ({ value, label }))}
          onChange={(e) => setMode(e.target.value as StockCount["mode"])}
        />
        <Button type="submit" variant="primary" busy={guard.busy} disabled={!warehouseId || !variantId}>
          Crear conteo
        </Button>
      </form>

      <section aria-label="Historial de conteos">
        <h3 className="vk-inventory__tab-title">Historial</h3>
        <ul className="vk-inventory__cards">
          {history.map((count) => (
            <li key={count.id}>
              <button type="button" className="vk-inventory__pick" aria-current={open?.id === count.id} onClick={() => openCount(count.id)}>
                <span>
                  {count.warehouseName} · {COUNT_MODE_LABELS[count.mode]}
                </span>
                <Badge tone={countTone(count.status)}>{COUNT_STATUS_LABELS[count.status]}</Badge>
              </button>
            </li>
          ))}
        </ul>
      </section>

      <section className="vk-inventory__workspace" aria-label="Conteo">
        {open === null ? (
          <EmptyState title="Selecciona o crea un conteo" headingLevel={3}>
            Las existencias esperadas se validan al completar; si hubo movimientos posteriores se solicitará reconteo.
          </EmptyState>
        ) : (
          <>
            <p>
              <strong>{open.warehouseName}</strong> · {open.mode === "blind" ? "Conteo ciego" : "Conteo normal"} ·{" "}
              {COUNT_STATUS_LABELS[open.status]}
            </p>
            {open.status === "draft" ? (
              <Button variant="primary" busy={guard.busy} onClick={() => start(open.id)}>
                Iniciar
              </Button>
            ) : null}
            {notice ? <AlertLine tone="warning">{notice}</AlertLine> : null}
            <ul className="vk-inventory__lines" aria-label="Líneas del conteo">
              {open.lines.map((line) => (
                <li key={line.id} className="vk-inventory__line">
                  <strong>
                    {line.productName} · {line.variantTitle}
                  </strong>
                  <span className="vk-inventory__muted">
                    {line.primaryCode ?? "Sin código"} ·{" "}
                    {line.expectedQuantity === null ? "esperado oculto" : `esperado ${shownQuantity(line.expectedQuantity)}`}
                  </span>
                  <Field
                    label="Contado"
                    inputMode="decimal"
                    readOnly={open.status !== "counting"}
                    value={fields[line.variantId] ?? ""}
                    onChange={(e) => setFields((current) => ({ ...current, [line.variantId]: e.target.value }))}
                  />
                  {line.difference !== null ? <span>Diferencia {shownQuantity(line.difference)}</span> : null}
                </li>
              ))}
            </ul>
            {open.status === "counting" ? (
              <div className="vk-inventory__actions">
                <Button busy={guard.busy} onClick={() => save(open)}>
                  Guardar captura
                </Button>
                <Button variant="primary" busy={guard.busy} onClick={() => complete(open)}>
                  Completar y ajustar
                </Button>
                <Button variant="danger" busy={guard.busy} onClick={() => cancel(open)}>
                  Cancelar
                </Button>
              </div>
            ) : null}
          </>
        )}
      </section>
    </div>
  );
}
