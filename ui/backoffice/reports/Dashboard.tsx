// The summary dashboard: indicators, the trend against the previous period, payment
// methods, categories, top products, a ranking and what needs attention.
import { useEffect, useState } from "react";
import type { ReportResponse } from "../../core/records/reports";
import { Button, Card, EmptyState } from "../../kit";
import { BarChart, DonutChart, LineChart } from "./ReportCharts";
import { KpiCards } from "./KpiCards";
import { formatCell, formatReportDate, formatValue, PAYMENT_METHOD_LABELS } from "./reportFormat";
import { pickParams, type ReportParams } from "./reportQuery";
import { loadPanel, type ReportsClient } from "./reportsLoad";
import { chartNumber, trendPoints } from "./trend";

const TREND_KEYS = [
  "period",
  "from",
  "to",
  "branchId",
  "warehouseId",
  "cashRegisterId",
  "userId",
  "providerId",
  "customerId",
  "categoryId",
  "brandId",
  "productId",
  "productVariantId",
  "serviceId",
  "paymentMethod",
];
const INVENTORY_KEYS = ["branchId", "warehouseId", "categoryId", "brandId", "productId", "productVariantId"];

export interface DashboardCan {
  products: boolean;
  inventory: boolean;
  openSale: boolean;
  appointments: boolean;
}

interface Panels {
  trend: ReportResponse | null;
  previousTrend: ReportResponse | null;
  payments: ReportResponse | null;
  categories: ReportResponse | null;
  topProducts: ReportResponse | null;
  ranking: ReportResponse | null;
  inventory: ReportResponse | null;
}

const WAITING: Panels = {
  trend: null,
  previousTrend: null,
  payments: null,
  categories: null,
  topProducts: null,
  ranking: null,
  inventory: null,
};

export function Dashboard({
  summary,
  params,
  client,
  organizationId,
  can,
  onNavigate,
}: {
  summary: ReportResponse;
  params: ReportParams;
  client: ReportsClient;
  organizationId: string;
  can: DashboardCan;
  onNavigate: (target: string) => void;
}) {
  const [panels, setPanels] = useState<{ for: ReportResponse; data: Panels } | null>(null);
  const { currency } = summary;
  const zone = summary.period.timezone;
  const money = (value: string) => formatValue(value, "money", currency, zone);
  const kpi = (key: string) => summary.kpis.find((k) => k.key === key);
  const noSales = kpi("tickets")?.value === "0";

  useEffect(() => {
    if (noSales) return;
    let current = true;
    const hourly = params.period === "today" || params.period === "yesterday";
    const trendParams = {
      ...pickParams(params, TREND_KEYS),
      groupBy: hourly ? "hour" : "day",
      page: 1,
      pageSize: 100,
      sortBy: "label",
      sortDirection: "asc",
    };
    const read = (report: Parameters<typeof loadPanel>[2], p: ReportParams, when = true) =>
      when ? loadPanel(client, organizationId, report, p) : Promise.resolve(null);
    void Promise.all([
      read("sales", trendParams),
      read("sales", { ...trendParams, period: "custom", from: summary.previousPeriod.localFrom, to: summary.previousPeriod.localTo }),
      read("sales", {
        ...pickParams(params, TREND_KEYS),
        groupBy: "payment_method",
        page: 1,
        pageSize: 10,
        sortBy: "payments",
        sortDirection: "desc",
      }),
      read(
        "products",
        { ...pickParams(params, TREND_KEYS), groupBy: "category", page: 1, pageSize: 8, sortBy: "revenue", sortDirection: "desc" },
        can.products,
      ),
      read(
        "products",
        { ...pickParams(params, TREND_KEYS), groupBy: "product", page: 1, pageSize: 5, sortBy: "units", sortDirection: "desc" },
        can.products,
      ),
      read(
        "products",
        { ...pickParams(params, TREND_KEYS), groupBy: "variant", page: 1, pageSize: 5, sortDirection: "desc" },
        can.products,
      ),
      read("inventory", { ...pickParams(params, INVENTORY_KEYS), page: 1, pageSize: 10 }, can.inventory),
    ]).then(([trend, previousTrend, payments, categories, topProducts, ranking, inventory]) => {
      // Only for the summary these were asked for.
      if (current) setPanels({ for: summary, data: { trend, previousTrend, payments, categories, topProducts, ranking, inventory } });
    });
    return () => {
      current = false;
    };
  }, [summary, params, client, organizationId, can.products, can.inventory, noSales]);

  if (noSales)
    return (
      <EmptyState
        title="Aún no hay ventas en este periodo"
        action={can.openSale ? <Button onClick={() => onNavigate("pos")}>Ir a Venta</Button> : undefined}
      >
        Las estadísticas de ventas aparecerán aquí después de registrar actividad en el periodo seleccionado.
      </EmptyState>
    );

  const waiting = !panels || panels.for !== summary;
  const data = waiting ? WAITING : panels.data;
  const fifth =
    can.appointments && kpi("completedAppointments")
      ? kpi("completedAppointments")
      : kpi("inventoryValuation")?.value
        ? kpi("inventoryValuation")
        : kpi("discounts");
  const indicators = [kpi("net"), kpi("tickets"), kpi("averageTicket"), kpi("units"), fifth].filter((k) => k !== undefined);

  return (
    <div className="vk-report-dashboard">
      <KpiCards kpis={indicators} currency={currency} timezone={zone} featured />
      <Card title="Ventas en el tiempo" className="vk-report-dashboard__trend">
        <TrendPanel waiting={waiting} trend={data.trend} previous={data.previousTrend} summary={summary} money={money} />
      </Card>
      <Card title="Métodos de pago" description="Importe aplicado; no duplica las ventas con pago dividido.">
        {waiting ? (
          <p className="vk-report-muted">Preparando los métodos de pago…</p>
        ) : !data.payments || data.payments.rows.length === 0 ? (
          <p className="vk-report-muted">No hubo cobros aplicados en este periodo.</p>
        ) : (
          <>
            <DonutChart
              title="Métodos de pago"
              rows={data.payments.rows.map((r) => ({
                label: PAYMENT_METHOD_LABELS[r.label ?? ""] ?? r.label ?? "",
                value: r.payments ?? null,
              }))}
              formatMoney={money}
            />
            <ul className="vk-report-list">
              {data.payments.rows.map((r) => (
                <li key={r.label}>
                  <span>{formatCell("label", r.label, "text", currency, zone)}</span> <strong>{money(r.payments ?? "0")}</strong>{" "}
                  <span className="vk-report-muted">
                    {r.tickets === "1" ? "1 ticket que usó este método" : `${r.tickets ?? "0"} tickets que usaron este método`}
                  </span>
                </li>
              ))}
            </ul>
          </>
        )}
      </Card>
      {can.products ? (
        <Card title="Ventas por categoría" description="Hasta 8 categorías por importe de líneas, antes de descuentos globales.">
          {waiting ? (
            <p className="vk-report-muted">Preparando las categorías…</p>
          ) : !data.categories ? (
            <p className="vk-report-muted">Sin datos de categoría disponibles para este rol o periodo.</p>
          ) : data.categories.rows.length === 0 ? (
            <p className="vk-report-muted">No hubo productos vendidos por categoría en este periodo.</p>
          ) : (
            <DonutChart
              title="Ventas por categoría"
              rows={data.categories.rows.map((r) => ({ label: r.label || "Sin categoría", value: r.revenue ?? null }))}
              formatMoney={money}
            />
          )}
        </Card>
      ) : null}
      {can.products ? (
        <Card title="Productos más vendidos" description="Unidades del periodo seleccionado.">
          {waiting ? (
            <p className="vk-report-muted">Preparando los productos…</p>
          ) : !data.topProducts ? (
            <p className="vk-report-muted">Sin datos de productos disponibles para este rol o periodo.</p>
          ) : data.topProducts.rows.length === 0 ? (
            <p className="vk-report-muted">No hubo productos vendidos en este periodo.</p>
          ) : (
            <BarChart
              title="Productos más vendidos"
              rows={data.topProducts.rows.map((r) => ({
                label: r.label || "Producto",
                value: chartNumber(r.units),
                text: formatValue(r.units, "number", currency, zone),
              }))}
            />
          )}
        </Card>
      ) : null}
      <RankingPanel
        waiting={waiting}
        ranking={can.products ? data.ranking : null}
        defined={can.products}
        money={money}
        onNavigate={onNavigate}
      />
      <AttentionPanel inventory={data.inventory} summary={summary} canInventory={can.inventory} money={money} onNavigate={onNavigate} />
      <Card title="Utilidad histórica">
        <p className="vk-report-muted">Sin datos de costo histórico suficientes</p>
        <p className="vk-report-muted">No hay costos suficientes para calcular una utilidad confiable de ventas anteriores.</p>
      </Card>
    </div>
  );
}

function TrendPanel({
  waiting,
  trend,
  previous,
  summary,
  money,
}: {
  waiting: boolean;
  trend: ReportResponse | null;
  previous: ReportResponse | null;
  summary: ReportResponse;
  money: (value: string) => string;
}) {
  if (waiting)
    return (
      <EmptyState title="Preparando la tendencia…" headingLevel={3}>
        Calculando la tendencia del periodo…
      </EmptyState>
    );
  const points = trend ? trendPoints(trend.rows, summary.period.localFrom, summary.period.localTo) : [];
  if (points.length === 0)
    return (
      <EmptyState title="No hubo ventas en este periodo" headingLevel={3}>
        Cambia el periodo o ajusta los filtros para comparar otra ventana.
      </EmptyState>
    );
  const before = previous ? trendPoints(previous.rows, summary.previousPeriod.localFrom, summary.previousPeriod.localTo) : null;
  const label = (text: string) =>
    text === "" ? "Sin fecha" : /^\d{4}-\d{2}-\d{2}$/.test(text) ? formatReportDate(text, summary.period.timezone) : text;
  const labels = points.map((p) => label(p.label));
  return (
    <div className="vk-report-trend">
      <h3 className="vk-report-trend__title">Cómo avanzaron las ventas</h3>
      <p className="vk-report-muted">
        {before ? "Periodo actual y periodo anterior equivalente." : "Periodo actual durante el periodo seleccionado."}
      </p>
      <p className="vk-report-legend-inline">
        <span className="vk-report-legend-inline__current">Actual</span>
        {before ? <span className="vk-report-legend-inline__previous">Anterior</span> : null}
      </p>
      {points.length === 1 ? (
        <p className="vk-report-trend__single">{money(points[0]?.net ?? "0")}</p>
      ) : (
        <LineChart
          title="Ventas en el tiempo"
          labels={labels}
          current={{ label: "Actual", values: points.map((p) => p.net) }}
          previous={before ? { label: "Anterior", values: before.map((p) => p.net) } : null}
          formatMoney={money}
        />
      )}
      <ul className="vk-visually-hidden vk-report-trend__values" aria-label="Valores de la tendencia">
        {points.map((p, i) => (
          <li key={p.label + i}>
            {`${labels[i]}: ${money(p.net)}`}
            {before?.[i] ? ` · Anterior: ${money(before[i].net)}` : ""}
          </li>
        ))}
      </ul>
    </div>
  );
}

function RankingPanel({
  waiting,
  ranking,
  defined,
  money,
  onNavigate,
}: {
  waiting: boolean;
  ranking: ReportResponse | null;
  defined: boolean;
  money: (value: string) => string;
  onNavigate: (target: string) => void;
}) {
  if (!defined)
    return (
      <Card title="Actividad del periodo">
        <p className="vk-report-muted">Activa un módulo de operación para ver un ranking contextual aquí.</p>
      </Card>
    );
  const unitsColumn = ranking?.columns.find((c) => ["units", "completed", "receivedUnits"].includes(c.key));
  const moneyColumn = ranking?.columns.find((c) => c.format === "money");
  return (
    <Card
      title="Productos con más movimiento"
      description="Unidades y venta de líneas"
      actions={
        <Button variant="ghost" size="sm" onClick={() => onNavigate("products")}>
          Ver detalle
        </Button>
      }
    >
      {waiting ? (
        <p className="vk-report-muted">Preparando el ranking…</p>
      ) : !ranking || ranking.rows.length === 0 ? (
        <p className="vk-report-muted">No hay actividad para mostrar en este periodo.</p>
      ) : (
        <ol className="vk-report-ranking">
          {ranking.rows.map((row, i) => (
            <li key={i}>
              <span className="vk-report-ranking__position">{i + 1}</span> <span>{row.label}</span>{" "}
              {unitsColumn ? <span>{formatValue(row[unitsColumn.key], "number", ranking.currency, ranking.period.timezone)}</span> : null}{" "}
              {moneyColumn ? <strong>{money(row[moneyColumn.key] ?? "0")}</strong> : null}
            </li>
          ))}
        </ol>
      )}
    </Card>
  );
}

function AttentionPanel({
  inventory,
  summary,
  canInventory,
  money,
  onNavigate,
}: {
  inventory: ReportResponse | null;
  summary: ReportResponse;
  canInventory: boolean;
  money: (value: string) => string;
  onNavigate: (target: string) => void;
}) {
  const source = inventory ?? summary;
  const value = (r: ReportResponse, key: string) => chartNumber(r.kpis.find((k) => k.key === key)?.value);
  const entries: { text: string; detail: string; target: string }[] = [];
  const count = (key: string, one: string, many: (n: number) => string, detail: string) => {
    const n = value(source, key);
    if (n > 0) entries.push({ text: n === 1 ? one : many(n), detail, target: "inventory" });
  };
  count(
    "belowMinimum",
    "1 producto está por debajo del mínimo de existencias.",
    (n) => `${n} productos están por debajo del mínimo de existencias.`,
    "Revisa las existencias y el mínimo configurado.",
  );
  count("outOfStock", "1 producto está agotado.", (n) => `${n} productos están agotados.`, "No hay existencia disponible.");
  count(
    "unvaluedUnits",
    "1 unidad no tiene costo registrado.",
    (n) => `${n} unidades no tienen costo registrado.`,
    "Sin ese costo no puedes conocer el valor completo del inventario. Regístralo al recibir una compra o desde los costos de inventario.",
  );
  for (const [key, text, target] of [
    ["receivables", "por cobrar", "customers"],
    ["payables", "por pagar", "purchases"],
  ] as const) {
    const k = summary.kpis.find((x) => x.key === key);
    if (k?.value && chartNumber(k.value) > 0)
      entries.push({ text: `Hay ${money(k.value)} ${text}.`, detail: "Saldo actual visible.", target });
  }
  return (
    <Card title="Requiere atención" description="Operación">
      {!canInventory || !inventory ? (
        <p className="vk-report-muted">Consulta las alertas de inventario de la sucursal seleccionada.</p>
      ) : null}
      {entries.length === 0 ? (
        <p className="vk-report-muted">No hay alertas operativas para los datos visibles.</p>
      ) : (
        <ul className="vk-report-attention">
          {entries.map((e) => (
            <li key={e.text}>
              <strong>{e.text}</strong> <span className="vk-report-muted">{e.detail}</span>{" "}
              <Button variant="ghost" size="sm" onClick={() => onNavigate(e.target)}>
                Ver
              </Button>
            </li>
          ))}
        </ul>
      )}
    </Card>
  );
}
