// "Filtros adicionales": chips of the filters set, and a composer that finds a record of
// one dimension (or a payment method) and sets it.
import { useEffect, useState } from "react";
import type { ReportingOptions } from "../../core/records/misc";
import { useLatestRequest } from "../../core/requests/latestOnly";
import { useDebouncedValue } from "../../core/requests/useDebouncedValue";
import { Button, Field, Select } from "../../kit";
import { PAYMENT_METHOD_LABELS } from "./reportFormat";
import type { ChosenFilter, FilterParam, QueryState } from "./reportQuery";
import { FILTER_DIMENSIONS } from "./reportSections";
import type { ReportsClient } from "./reportsLoad";

export interface FilterComposerProps {
  client: ReportsClient;
  organizationId: string;
  branchId: string | null;
  allowed: readonly FilterParam[];
  filters: QueryState["filters"];
  onChange: (filters: QueryState["filters"]) => void;
}

type Options = { state: "idle" } | { state: "failed" } | { state: "ready"; data: ReportingOptions };

export function FilterComposer({ client, organizationId, branchId, allowed, filters, onChange }: FilterComposerProps) {
  const [open, setOpen] = useState(false);
  const [param, setParam] = useState<FilterParam>(allowed[0] ?? "paymentMethod");
  const [search, setSearch] = useState("");
  const [options, setOptions] = useState<Options>({ state: "idle" });
  const latest = useLatestRequest<ReportingOptions>();
  const debounced = useDebouncedValue(search, 250);
  const dimension = FILTER_DIMENSIONS[param]?.dimension ?? null;
  const set = allowed.filter((p) => filters[p]);

  useEffect(() => {
    if (!open || !dimension) return;
    void latest(
      () =>
        client.getReportingOptions(organizationId, { dimension, search: debounced.trim() || undefined, branchId: branchId ?? undefined }),
      (data) => setOptions({ state: "ready", data }),
      () => setOptions({ state: "failed" }),
    );
  }, [open, dimension, debounced, branchId, client, organizationId, latest]);

  const choices: ChosenFilter[] =
    dimension === null
      ? Object.entries(PAYMENT_METHOD_LABELS).map(([id, label]) => ({ id, label }))
      : options.state === "ready"
        ? options.data.data
        : [];
  const choose = (id: string) => {
    const picked = choices.find((c) => c.id === id);
    if (picked) onChange({ ...filters, [param]: picked });
  };

  return (
    <div className="vk-report-filters">
      <Button variant="ghost" size="sm" aria-expanded={open} onClick={() => setOpen((o) => !o)}>
        {set.length ? `Filtros adicionales (${set.length})` : "Filtros adicionales"}
      </Button>
      <ul className="vk-report-filters__chips">
        {set.map((p) => {
          const chosen = filters[p];
          if (!chosen) return null;
          return (
            <li key={p}>
              <Button
                variant="secondary"
                size="sm"
                aria-label={`Eliminar filtro ${chosen.label}`}
                onClick={() => {
                  const rest = { ...filters };
                  delete rest[p];
                  onChange(rest);
                }}
              >
                {`${FILTER_DIMENSIONS[p].label}: ${chosen.label} ×`}
              </Button>
            </li>
          );
        })}
      </ul>
      {open ? (
        <div className="vk-report-filters__composer">
          <Select
            label="Filtrar por"
            value={param}
            onChange={(e) => {
              setParam(e.currentTarget.value as FilterParam);
              setSearch("");
              setOptions({ state: "idle" });
            }}
            options={allowed.map((p) => ({ value: p, label: FILTER_DIMENSIONS[p].label }))}
          />
          {dimension ? (
            <Field
              label={`Buscar ${FILTER_DIMENSIONS[param].label.toLowerCase()}`}
              placeholder="Nombre o código"
              value={search}
              onChange={(e) => setSearch(e.currentTarget.value)}
            />
          ) : null}
          <Select
            label="Aplicar filtro"
            placeholder="Selecciona un resultado"
            value=""
            onChange={(e) => choose(e.currentTarget.value)}
            options={choices.map((c) => ({ value: c.id, label: c.label }))}
          />
          {options.state === "failed" && dimension ? <p className="vk-report-muted">No fue posible cargar las opciones.</p> : null}
          {options.state === "ready" && options.data.hasMore ? (
            <p className="vk-report-muted">Se muestran hasta 50 opciones. Escribe para acotar.</p>
          ) : null}
        </div>
      ) : null}
    </div>
  );
}
