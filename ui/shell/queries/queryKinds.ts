// The queries screen's pure rules: which kinds a user may read, the request
// each filter makes, how records become rows, and the on-screen filtering.
import type { CashSession } from "../../core/records/cash";
import type { SaleSummary } from "../../core/records/sales";

export type QueryKind = "sales" | "purchases" | "inventory" | "cash";

interface KindInfo {
  kind: QueryKind;
  label: string;
  permission: string;
  statuses: readonly string[];
  /** Where "Ir a …" leads, and its label, when the list is empty. */
  module: string;
  goLabel: string;
}

export const QUERY_KINDS: readonly KindInfo[] = [
  {
    kind: "sales",
    label: "Ventas",
    permission: "sales.view",
    statuses: ["completed", "cancelled", "held"],
    module: "pos",
    goLabel: "Ir a Venta",
  },
  {
    kind: "purchases",
    label: "Compras y pedidos",
    permission: "purchases.view",
    statuses: ["draft", "ordered", "partially_received", "received", "cancelled"],
    module: "purchases",
    goLabel: "Ir a Compras",
  },
  {
    kind: "inventory",
    label: "Movimientos de inventario",
    permission: "inventory.view",
    statuses: [],
    module: "inventory",
    goLabel: "Ver inventario",
  },
  { kind: "cash", label: "Cortes de caja", permission: "cash.view", statuses: ["open", "closed"], module: "cash", goLabel: "Ir a Caja" },
];

export function kindInfo(kind: QueryKind): KindInfo {
  return QUERY_KINDS.find((info) => info.kind === kind) ?? QUERY_KINDS[0]!;
}

export function offeredKinds(permissions: readonly string[]): QueryKind[] {
  return QUERY_KINDS.filter((info) => permissions.includes(info.permission)).map((info) => info.kind);
}

const STATUS_LABELS: Record<string, string> = {
  completed: "Completada",
  cancelled: "Cancelada",
  held: "En espera",
  draft: "Borrador",
  ordered: "Pedido",
  partially_received: "Recepción parcial",
  received: "Recibida",
  open: "Abierta",
  closed: "Cerrada",
};

export const statusLabel = (status: string): string => STATUS_LABELS[status] ?? status;

const REFERENCE_LABELS: Record<string, string> = {
  opening: "Carga inicial",
  count_correction: "Corrección de conteo",
  damage: "Daño o merma",
  loss: "Pérdida",
  found: "Producto encontrado",
  other: "Otro movimiento",
  transfer: "Traspaso",
  sale: "Venta",
  purchase: "Compra",
};

export interface QueryFilters {
  search: string;
  from: string;
  to: string;
  status: string;
}

export const NO_FILTERS: QueryFilters = { search: "", from: "", to: "", status: "" };

export const hasFilter = (filters: QueryFilters): boolean => Object.values(filters).some((value) => value !== "");

export const QUERY_PAGE_SIZE = 50;

/** The request of a kind: 50 rows of the branch, then the kind's own filters. */
export function queryRequest(kind: QueryKind, filters: QueryFilters, branchId: string): Record<string, string | number> {
  const request: Record<string, string | number> = { limit: QUERY_PAGE_SIZE, branchId };
  const search = filters.search.trim();
  const dates = () => {
    if (filters.from) request.from = filters.from;
    if (filters.to) request.to = `${filters.to}T23:59:59.999Z`;
  };
  if (kind === "sales") {
    if (search) request.search = search;
    dates();
    if (filters.status) request.status = filters.status;
  } else if (kind === "purchases") {
    if (filters.status) request.status = filters.status;
  } else if (kind === "inventory") dates();
  else if (filters.status === "open" || filters.status === "closed") request.status = filters.status;
  return request;
}

export interface QueryRow {
  id: string;
  date: string;
  reference: string;
  subject: string;
  amount: string;
  status: string;
  branchId: string | null;
}

function text(row: unknown, name: string): string | null {
  const value = typeof row === "object" && row !== null ? (row as Record<string, unknown>)[name] : undefined;
  return typeof value === "string" ? value : typeof value === "number" ? String(value) : null;
}

export function saleRow(sale: SaleSummary): QueryRow {
  return {
    id: sale.id,
    date: sale.completedAt ?? sale.createdAt,
    reference: sale.folio ?? "Sin folio",
    subject: sale.customerName ?? sale.cashierName,
    amount: sale.total,
    status: sale.status,
    branchId: null,
  };
}

export function cashRow(session: CashSession): QueryRow {
  return {
    id: session.id,
    date: session.closedAt ?? session.openedAt,
    reference: session.registerName,
    subject: session.openedByName,
    amount: session.summary.salesTotal,
    status: session.status,
    branchId: session.branchId,
  };
}

/** Purchases and movements arrive unchecked: fields are read defensively. */
export function purchaseRow(row: unknown, index: number): QueryRow {
  return {
    id: text(row, "id") ?? `purchase-${index}`,
    date: text(row, "createdAt") ?? "",
    reference: text(row, "folio") ?? "",
    subject: text(row, "supplierName") ?? "",
    amount: text(row, "total") ?? "",
    status: text(row, "status") ?? "",
    branchId: text(row, "branchId"),
  };
}

export function movementRow(row: unknown, index: number): QueryRow {
  const reference = text(row, "referenceType") ?? text(row, "reasonCode") ?? "";
  const product = text(row, "productName") ?? "";
  const variant = text(row, "variantTitle") ?? text(row, "variantName");
  return {
    id: text(row, "id") ?? `movement-${index}`,
    date: text(row, "createdAt") ?? "",
    reference: REFERENCE_LABELS[reference] ?? reference,
    subject: variant ? `${product} · ${variant}` : product,
    amount: text(row, "quantityDelta") ?? "",
    status: text(row, "warehouseName") ?? "",
    branchId: null,
  };
}

/** What stays on screen of the loaded rows under the filters. */
export function visibleRows(kind: QueryKind, rows: readonly QueryRow[], filters: QueryFilters, branchId: string): QueryRow[] {
  const needle = filters.search.trim().toLocaleLowerCase("es-MX");
  return rows.filter((row) => {
    if (kind === "purchases" && row.branchId !== branchId) return false;
    if (kind !== "sales" && needle && !`${row.reference} ${row.subject}`.toLocaleLowerCase("es-MX").includes(needle)) return false;
    const day = row.date.slice(0, 10);
    if (filters.from && day < filters.from) return false;
    if (filters.to && day > filters.to) return false;
    if ((kind === "purchases" || kind === "cash") && filters.status && row.status !== filters.status) return false;
    return true;
  });
}

export interface EmptyText {
  title: string;
  text: string;
}

export function emptyText(filtered: boolean, loadedCount: number, morePages: boolean): EmptyText {
  return {
    title: filtered ? "Sin coincidencias" : "Aún no hay movimientos",
    text: morePages
      ? `No hay coincidencias entre los ${loadedCount} movimientos cargados. Pulsa Ver más para revisar los siguientes.`
      : filtered
        ? "Prueba otra búsqueda o periodo."
        : "Los movimientos aparecerán aquí cuando registres actividad en esta sección.",
  };
}
