// "Estadísticas": the business's figures for a period, section by section. The service
// computes every figure; this screen builds the query, asks, and lays out the reply.
import { useCallback, useEffect, useMemo, useState } from "react";
import { errorText } from "../../core/actions/errorText";
import { saveFile } from "../../core/files/fileTransfer";
import type { ReportId, ReportResponse } from "../../core/records/reports";
import { useLatestRequest } from "../../core/requests/latestOnly";
import { useDebouncedValue } from "../../core/requests/useDebouncedValue";
import { Button, EmptyState, ErrorLine, Field, Select, Spinner, Tabs } from "../../kit";
import type { ReportsCapabilities } from "./capabilities";
import { Dashboard } from "./Dashboard";
import { DetailView } from "./DetailView";
import { FilterComposer } from "./FilterComposer";
import { formatReportDate } from "./reportFormat";
import { buildQuery, exportFileName, nextSort, PRESETS, todayIn, type PresetId, type QueryState } from "./reportQuery";
import { ALLOWED_FILTERS, GROUPINGS, REPORT_LABELS, type SectionId } from "./reportSections";
import { loadReport, type ReportsClient } from "./reportsLoad";
import "./reports.css";

export interface ReportsScreenProps {
  client: ReportsClient;
  organizationId: string;
  timezone: string;
  branch: { id: string; name: string };
  can: ReportsCapabilities;
  onNavigate: (target: string) => void;
  /** Clock for the presets computed here (tests pin it). */
  now?: () => Date;
}

const initialQuery = (report: ReportId, branchId: string): QueryState => ({
  report,
  preset: "last30",
  customFrom: "",
  customTo: "",
  branchId,
  filters: {},
  search: "",
  groupBy: null,
  page: 1,
  pageSize: 25,
  sortBy: null,
  sortDirection: "desc",
  slowDays: "30",
  slowUnits: "0",
});

type Load = { state: "waiting" } | { state: "failed"; message: string } | { state: "ready"; data: ReportResponse; key: string };

export function ReportsScreen({ client, organizationId, timezone, branch, can, onNavigate, now = () => new Date() }: ReportsScreenProps) {
  const sections = can.sections;
  const [sectionId, setSectionId] = useState<SectionId | null>(sections[0]?.id ?? null);
  const section = sections.find((s) => s.id === sectionId) ?? sections[0];
  const [query, setQuery] = useState<QueryState>(() => initialQuery(section?.reports[0] ?? "summary", branch.id));
  const [refresh, setRefresh] = useState(0);
  const [load, setLoad] = useState<Load>({ state: "waiting" });
  const [exporting, setExporting] = useState(false);
  const [exportError, setExportError] = useState<string | null>(null);
  const latest = useLatestRequest<ReportResponse>();
  const today = todayIn(timezone, now());

  const debouncedSearch = useDebouncedValue(query.search, 250);
  const effectiveSearch = query.search.trim() ? debouncedSearch : query.search;
  const built = useMemo(
    () => buildQuery({ ...query, search: effectiveSearch }, today, ALLOWED_FILTERS[query.report]),
    [query, effectiveSearch, today],
  );
  const requestKey = built.ok ? `${query.report}|${JSON.stringify(built.params)}|${refresh}` : null;

  useEffect(() => {
    if (!built.ok || requestKey === null) return;
    setLoad((current) => (current.state === "ready" && current.key === requestKey ? current : { state: "waiting" }));
    void latest(
      () => loadReport(client, organizationId, query.report, built.params),
      (data) => setLoad({ state: "ready", data, key: requestKey }),
      (reason) => setLoad({ state: "failed", message: errorText(reason, "No fue posible cargar este reporte.") }),
    );
    // The request key names everything the read depends on.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [requestKey]);

  const update = useCallback((change: Partial<QueryState>, keepPage = false) => {
    setQuery((q) => ({ ...q, ...change, page: keepPage ? (change.page ?? q.page) : 1 }));
  }, []);
  const chooseReport = (report: ReportId) => {
    setExportError(null);
    setQuery((q) => ({ ...q, report, search: "", groupBy: null, filters: {}, sortBy: null, sortDirection: "desc", page: 1 }));
  };

  if (!section)
    return (
      <div className="vk-reports">
        <EmptyState title="Sin acceso a reportes">Tu rol no tiene secciones de reportes disponibles.</EmptyState>
      </div>
    );

  const groupings = GROUPINGS[query.report];
  const data = load.state === "ready" ? load.data : null;
  const doExport = async () => {
    if (!built.ok || !data) return;
    setExporting(true);
    setExportError(null);
    try {
      const blob = await client.exportReport(organizationId, query.report, built.params);
      saveFile(blob, exportFileName(query.report, data.period.localFrom, data.period.localTo));
    } catch (reason) {
      setExportError(errorText(reason, "No fue posible exportar el reporte."));
    } finally {
      setExporting(false);
    }
  };

  const body = (
    <div className="vk-reports__body">
      <div className="vk-reports__filters">
        <Select
          label="Periodo"
          value={query.preset}
          onChange={(e) => update({ preset: e.currentTarget.value as PresetId })}
          options={PRESETS.map((p) => ({ value: p.id, label: p.label }))}
        />
        {query.preset === "custom" ? (
          <>
            <Field label="Desde" type="date" value={query.customFrom} onChange={(e) => update({ customFrom: e.currentTarget.value })} />
            <Field
              label="Hasta (incluido)"
              type="date"
              value={query.customTo}
              onChange={(e) => update({ customTo: e.currentTarget.value })}
            />
          </>
        ) : null}
        <Select
          label="Sucursal"
          value={query.branchId ?? ""}
          onChange={(e) => update({ branchId: e.currentTarget.value || null, filters: {} })}
          options={[
            { value: branch.id, label: branch.name },
            { value: "", label: "Todas las autorizadas" },
          ]}
        />
        {section.reports.length > 1 ? (
          <Select
            label="Reporte"
            value={query.report}
            onChange={(e) => chooseReport(e.currentTarget.value as ReportId)}
            options={section.reports.map((id) => ({ value: id, label: REPORT_LABELS[id] }))}
          />
        ) : null}
        {groupings ? (
          <Select
            label="Agrupar por"
            value={query.groupBy ?? groupings[0]?.id ?? ""}
            onChange={(e) => update({ groupBy: e.currentTarget.value, sortBy: null })}
            options={groupings.map((g) => ({ value: g.id, label: g.label }))}
          />
        ) : null}
        {query.report === "slow_moving" ? (
          <>
            <Field
              label="Días sin ventas o con pocas ventas"
              inputMode="numeric"
              value={query.slowDays}
              onChange={(e) => update({ slowDays: e.currentTarget.value })}
            />
            <Field
              label="Máximo de unidades vendidas"
              inputMode="decimal"
              value={query.slowUnits}
              onChange={(e) => update({ slowUnits: e.currentTarget.value })}
            />
          </>
        ) : null}
      </div>
      {ALLOWED_FILTERS[query.report].length > 0 ? (
        <FilterComposer
          client={client}
          organizationId={organizationId}
          branchId={query.branchId}
          allowed={ALLOWED_FILTERS[query.report]}
          filters={query.filters}
          onChange={(filters) => update({ filters })}
        />
      ) : null}
      {!built.ok ? <ErrorLine message={built.message} /> : null}
      {built.ok && load.state === "waiting" ? (
        <div className="vk-reports__waiting">
          <Spinner size="sm" /> Consultando el periodo y sus filtros…
        </div>
      ) : null}
      {built.ok && load.state === "failed" ? (
        <EmptyState title="Reporte no disponible" action={<Button onClick={() => setRefresh((n) => n + 1)}>Reintentar</Button>}>
          {load.message}
        </EmptyState>
      ) : null}
      {built.ok && data ? (
        <>
          <p className="vk-reports__period">
            <strong>{`${formatReportDate(data.period.localFrom, data.period.timezone)} — ${formatReportDate(data.period.localTo, data.period.timezone)}`}</strong>{" "}
            <span className="vk-report-muted">{`Comparación: ${formatReportDate(data.previousPeriod.localFrom, data.period.timezone)} — ${formatReportDate(
              data.previousPeriod.localTo,
              data.period.timezone,
            )}`}</span>
          </p>
          {data.report === "summary" ? (
            <Dashboard
              summary={data}
              params={built.params}
              client={client}
              organizationId={organizationId}
              can={can.dashboard}
              onNavigate={onNavigate}
            />
          ) : (
            <DetailView
              data={data}
              search={query.search}
              onSearch={(search) => update({ search })}
              pageSize={query.pageSize}
              onPageSize={(pageSize) => update({ pageSize })}
              sortBy={query.sortBy}
              sortDirection={query.sortDirection}
              onSort={(column) => setQuery((q) => ({ ...q, ...nextSort(q, column) }))}
              onPage={(page) => update({ page }, true)}
              moduleTarget={section.module && can.openModule(section.module) ? section.module : null}
              onNavigate={onNavigate}
            />
          )}
          <details className="vk-reports__notes">
            <summary>Cómo se calcula este reporte</summary>
            {data.notes.map((note) => (
              <p key={note}>{note}</p>
            ))}
            <p className="vk-report-muted">{`Consultado ${formatReportDate(data.generatedAt, data.period.timezone)}.`}</p>
          </details>
        </>
      ) : null}
    </div>
  );

  return (
    <div className="vk-reports">
      <header className="vk-reports__header">
        <div>
          <p className="vk-reports__eyebrow">Análisis del negocio</p>
          <h1>Estadísticas</h1>
          <p className="vk-report-muted">Entiende cómo va tu negocio y explora los detalles por periodo.</p>
        </div>
        <div className="vk-reports__actions">
          {can.export ? (
            <Button variant="secondary" disabled={!data || exporting || !built.ok} busy={exporting} onClick={() => void doExport()}>
              {exporting ? "Exportando…" : "Exportar CSV"}
            </Button>
          ) : null}
          <Button disabled={!built.ok} onClick={() => setRefresh((n) => n + 1)}>
            Actualizar
          </Button>
        </div>
      </header>
      {exportError ? <ErrorLine message={exportError} /> : null}
      <Tabs
        label="Secciones de reportes"
        value={section.id}
        onValueChange={(value) => {
          const next = sections.find((s) => s.id === value);
          const first = next?.reports[0];
          if (!next || !first) return;
          setSectionId(next.id);
          chooseReport(first);
        }}
        items={sections.map((s) => ({ value: s.id, label: s.label, content: s.id === section.id ? body : null }))}
      />
    </div>
  );
}
