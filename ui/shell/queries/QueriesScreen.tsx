// "Consultas": a read-only list of the branch's recent sales, purchases,
// stock movements and cash sessions, filtered without opening any form.
import { useEffect, useMemo, useState } from "react";
import { Button, EmptyState, Field, Select, Spinner, Table, type TableColumn } from "../../kit";
import { errorText } from "../../core/actions/errorText";
import { formatDecimal } from "../../core/decimal";
import { formatMoneyFigure, formatRecordDateTime } from "../../core/format/reportValues";
import { useLatestRequest } from "../../core/requests/latestOnly";
import { useDebouncedValue } from "../../core/requests/useDebouncedValue";
import { loadRows, type QueriesApi, type RowPage } from "./queriesLoad";
import {
  emptyText,
  hasFilter,
  kindInfo,
  NO_FILTERS,
  offeredKinds,
  QUERY_KINDS,
  queryRequest,
  statusLabel,
  visibleRows,
  type QueryFilters,
  type QueryKind,
  type QueryRow,
} from "./queryKinds";
import "./queries.css";

export const SEARCH_DEBOUNCE_MS = 250;

export interface QueriesScreenProps {
  api: QueriesApi;
  organizationId: string;
  currency: string;
  branchId: string;
  /** The permission keys that made the screen available. */
  permissions: readonly string[];
  /** Module identifiers of the navigation, for the "Ir a …" actions. */
  modules: readonly string[];
  onNavigate: (target: string) => void;
}

interface Loaded {
  key: string;
  rows: QueryRow[];
  next: string | null;
}

type Failure = { more: boolean; message: string } | null;

export function QueriesScreen({ api, organizationId, currency, branchId, permissions, modules, onNavigate }: QueriesScreenProps) {
  const kinds = offeredKinds(permissions);
  const [kind, setKind] = useState<QueryKind | null>(kinds[0] ?? null);
  const [filters, setFilters] = useState<QueryFilters>(NO_FILTERS);
  const [retry, setRetry] = useState(0);
  const [loaded, setLoaded] = useState<Loaded | null>(null);
  const [loading, setLoading] = useState(false);
  const [failure, setFailure] = useState<Failure>(null);
  const latest = useLatestRequest<RowPage>();

  const request = useMemo(() => (kind ? queryRequest(kind, filters, branchId) : null), [kind, filters, branchId]);
  const key = JSON.stringify({ kind, request, retry });
  // A typed search waits for a pause; every other change asks at once.
  const settledKey = useDebouncedValue(key, filters.search.trim() ? SEARCH_DEBOUNCE_MS : 0);

  useEffect(() => {
    if (!kind || !request || settledKey !== key) return;
    setLoading(true);
    setFailure(null);
    void latest(
      () => loadRows(api, organizationId, kind, request, null),
      (page) => {
        setLoaded({ key, rows: page.rows, next: page.next });
        setLoading(false);
      },
      (reason) => {
        setLoaded(null);
        setLoading(false);
        setFailure({ more: false, message: errorText(reason, "No pudimos cargar los movimientos.") });
      },
    );
    // The settled key carries the kind, the request and the retry count.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [settledKey]);

  if (!kind) {
    return (
      <div className="vk-screen vk-queries">
        <EmptyState title="Consultas no disponibles">Tu usuario no tiene acceso de lectura a estos movimientos.</EmptyState>
      </div>
    );
  }

  const info = kindInfo(kind);
  const more = () => {
    if (!loaded?.next || !request) return;
    const shownKey = loaded.key;
    setLoading(true);
    setFailure(null);
    void latest(
      () => loadRows(api, organizationId, kind, request, loaded.next),
      (page) => {
        setLoaded((current) =>
          current && current.key === shownKey ? { ...current, rows: [...current.rows, ...page.rows], next: page.next } : current,
        );
        setLoading(false);
      },
      (reason) => {
        setLoading(false);
        setFailure({ more: true, message: errorText(reason, "No pudimos cargar más movimientos.") });
      },
    );
  };

  const rows = loaded ? visibleRows(kind, loaded.rows, filters, branchId) : [];
  const filtered = hasFilter(filters);
  const change = (patch: Partial<QueryFilters>) => setFilters((current) => ({ ...current, ...patch }));
  const goTo = info.kind === "inventory" ? (modules.includes("inventory") ? "inventory" : "products") : info.module;
  const columns: TableColumn<QueryRow>[] = [
    { key: "date", header: "Fecha", cell: (row) => formatRecordDateTime(row.date) },
    { key: "reference", header: "Referencia", cell: (row) => row.reference },
    { key: "subject", header: "Detalle", cell: (row) => row.subject },
    {
      key: "amount",
      header: kind === "inventory" ? "Cantidad" : "Importe",
      numeric: true,
      cell: (row) => (kind === "inventory" ? formatDecimal(row.amount, 0) : formatMoneyFigure(row.amount, currency)),
    },
    { key: "status", header: "Estado", cell: (row) => (kind === "inventory" ? row.status : statusLabel(row.status)) },
  ];

  const body = () => {
    if (failure && !(failure.more && loaded))
      return (
        <EmptyState
          title="Consulta no disponible"
          action={
            <Button variant="secondary" onClick={() => setRetry((count) => count + 1)}>
              Reintentar
            </Button>
          }
        >
          {failure.message}
        </EmptyState>
      );
    if (!loaded)
      return (
        <p className="vk-queries__loading" role="status">
          <Spinner /> Consultando movimientos…
        </p>
      );
    if (rows.length === 0) {
      const empty = emptyText(filtered, loaded.rows.length, loaded.next !== null);
      const action = filtered ? (
        <Button variant="secondary" onClick={() => setFilters(NO_FILTERS)}>
          Limpiar filtros
        </Button>
      ) : modules.includes(goTo) ? (
        <Button variant="secondary" onClick={() => onNavigate(goTo)}>
          {info.goLabel}
        </Button>
      ) : null;
      return (
        <EmptyState title={empty.title} action={action}>
          {empty.text}
        </EmptyState>
      );
    }
    return <Table caption={info.label} captionHidden columns={columns} rows={rows} rowKey={(row) => row.id} busy={loading} />;
  };

  return (
    <div className="vk-screen vk-queries">
      <header className="vk-heading-block">
        <p className="vk-heading-block__eyebrow">Actividad del negocio</p>
        <h1 className="vk-heading-block__title">Consultas</h1>
        <p className="vk-heading-block__text">Encuentra movimientos y pedidos sin abrir sus formularios de edición.</p>
      </header>

      <div className="vk-queries__kinds" role="group" aria-label="Tipo de consulta">
        {QUERY_KINDS.filter((entry) => kinds.includes(entry.kind)).map((entry) => (
          <Button
            key={entry.kind}
            variant={entry.kind === kind ? "primary" : "secondary"}
            aria-pressed={entry.kind === kind}
            onClick={() => {
              setKind(entry.kind);
              setFilters(NO_FILTERS);
              setLoaded(null);
            }}
          >
            {entry.label}
          </Button>
        ))}
      </div>

      <div className="vk-queries__filters">
        <Field
          label="Buscar movimientos"
          placeholder="Folio, producto o persona…"
          value={filters.search}
          onChange={(event) => change({ search: event.target.value })}
        />
        <Field label="Desde" type="date" value={filters.from} onChange={(event) => change({ from: event.target.value })} />
        <Field label="Hasta" type="date" value={filters.to} onChange={(event) => change({ to: event.target.value })} />
        {info.statuses.length > 0 ? (
          <Select
            label="Estado"
            value={filters.status}
            onChange={(event) => change({ status: event.target.value })}
            options={[{ value: "", label: "Todos" }, ...info.statuses.map((status) => ({ value: status, label: statusLabel(status) }))]}
          />
        ) : null}
      </div>

      {body()}

      {failure?.more && loaded ? <p className="vk-queries__error">{failure.message}</p> : null}
      {loaded?.next ? (
        <Button variant="secondary" onClick={more} disabled={loading}>
          {loading ? "Cargando…" : "Ver más"}
        </Button>
      ) : null}

      <p className="vk-queries__note">Los resultados se consultan con tus permisos y el alcance de sucursal vigente.</p>
    </div>
  );
}
