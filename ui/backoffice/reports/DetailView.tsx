// A detailed report: its indicators, a bar figure of the first rows, and the paged,
// sortable, searchable table.
import type { ReportResponse } from "../../core/records/reports";
import { Button, Card, EmptyState, Field, Select, Table, type TableColumn } from "../../kit";
import { BarChart } from "./ReportCharts";
import { KpiCards } from "./KpiCards";
import { formatCell } from "./reportFormat";
import { pageCount } from "./reportQuery";
import { emptyTableText, REPORT_LABELS } from "./reportSections";
import { chartNumber } from "./trend";

type Row = Record<string, string | null>;

const NUMERIC = new Set(["money", "number", "percent"]);

export interface DetailViewProps {
  data: ReportResponse;
  search: string;
  onSearch: (text: string) => void;
  pageSize: number;
  onPageSize: (size: number) => void;
  sortBy: string | null;
  sortDirection: "asc" | "desc";
  onSort: (column: string) => void;
  onPage: (page: number) => void;
  moduleTarget: string | null;
  onNavigate: (target: string) => void;
}

export function DetailView({
  data,
  search,
  onSearch,
  pageSize,
  onPageSize,
  sortBy,
  sortDirection,
  onSort,
  onPage,
  moduleTarget,
  onNavigate,
}: DetailViewProps) {
  const { currency } = data;
  const zone = data.period.timezone;
  const kpis = data.kpis.filter((k) => k.key !== "profit" && k.key !== "margin");
  const valueColumn = data.columns.find((c) => c.format === "money") ?? data.columns.find((c) => c.format === "number");
  const labelColumn = data.columns.find((c) => c.format === "text" || c.format === "date");
  const bars =
    data.rows.length >= 2 && valueColumn && labelColumn
      ? data.rows.slice(0, 10).map((row) => ({
          label: row[labelColumn.key]
            ? formatCell(labelColumn.key, row[labelColumn.key], labelColumn.format, currency, zone)
            : "Sin especificar",
          value: (row[valueColumn.key] ?? "").startsWith("-")
            ? -chartNumber(row[valueColumn.key]?.slice(1))
            : chartNumber(row[valueColumn.key]),
          text: formatCell(valueColumn.key, row[valueColumn.key], valueColumn.format, currency, zone),
        }))
      : null;
  const columns: TableColumn<Row>[] = data.columns.map((c) => ({
    key: c.key,
    numeric: NUMERIC.has(c.format),
    header: (
      <button
        type="button"
        className="vk-report-sort"
        onClick={() => onSort(c.key)}
        aria-sort={sortBy === c.key ? (sortDirection === "asc" ? "ascending" : "descending") : undefined}
      >
        {c.label}
        {sortBy === c.key ? (sortDirection === "asc" ? " ↑" : " ↓") : ""}
      </button>
    ),
    cell: (row) => formatCell(c.key, row[c.key], c.format, currency, zone),
  }));
  const pages = pageCount(data.totalRows, data.pageSize);
  const [emptyTitle, emptyText] = emptyTableText(data.report);
  return (
    <div className="vk-report-detail">
      {kpis.length ? <KpiCards kpis={kpis} currency={currency} timezone={zone} /> : null}
      {bars ? (
        <Card title="Comparación">
          <BarChart rows={bars} title={REPORT_LABELS[data.report]} />
          <p className="vk-report-muted">Los valores completos siguen disponibles en la tabla.</p>
        </Card>
      ) : null}
      <Card
        title={REPORT_LABELS[data.report]}
        description={`${data.totalRows} filas · resultados filtrados`}
        actions={
          moduleTarget ? (
            <Button variant="ghost" size="sm" onClick={() => onNavigate(moduleTarget)}>
              Abrir módulo
            </Button>
          ) : undefined
        }
      >
        <div className="vk-report-detail__tools">
          <Field
            label="Buscar dentro del reporte"
            placeholder="Buscar en el reporte…"
            value={search}
            onChange={(e) => onSearch(e.currentTarget.value)}
          />
          <Select
            label="Filas por página"
            value={String(pageSize)}
            onChange={(e) => onPageSize(Number(e.currentTarget.value))}
            options={[10, 25, 50, 100].map((n) => ({ value: String(n), label: String(n) }))}
          />
        </div>
        {data.rows.length === 0 ? (
          <EmptyState title={emptyTitle} headingLevel={3}>
            {emptyText}
          </EmptyState>
        ) : (
          <Table
            caption={REPORT_LABELS[data.report]}
            captionHidden
            columns={columns}
            rows={data.rows}
            rowKey={(row) => JSON.stringify(row)}
            density="compact"
          />
        )}
        <nav className="vk-pager" aria-label="Páginas del reporte">
          <Button variant="secondary" size="sm" disabled={data.page <= 1} onClick={() => onPage(data.page - 1)}>
            Anterior
          </Button>
          <span className="vk-pager__page">{`Página ${data.page} de ${pages}`}</span>
          <Button
            variant="secondary"
            size="sm"
            disabled={data.page * data.pageSize >= data.totalRows}
            onClick={() => onPage(data.page + 1)}
          >
            Siguiente
          </Button>
        </nav>
      </Card>
    </div>
  );
}
