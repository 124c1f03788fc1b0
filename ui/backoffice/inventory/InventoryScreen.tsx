// The inventory: stock per variant and warehouse, found by text or exact code (typed, wedge
// scanner or camera), with opening stock, adjustments, transfers and each row's history, and
// the folded advanced panel.
import { Camera, Search } from "lucide-react";
import { useCallback, useEffect, useRef, useState } from "react";
import { useLatestRequest } from "../../core/requests/latestOnly";
import { useDebouncedValue } from "../../core/requests/useDebouncedValue";
import { parseInventoryRows, type InventoryRow } from "../../core/records/inventory";
import type { Warehouse } from "../../core/records/masterData";
import { Badge, Button, EmptyState, Field, LoadMore, Select, Spinner, Table, type TableColumn } from "../../kit";
import { AdvancedPanel } from "./AdvancedPanel";
import type { CameraScanner } from "./cameraSlot";
import type { InventoryCapabilities } from "./capabilities";
import { HistoryDialog } from "./HistoryDialog";
import {
  activeWarehouses,
  listFilter,
  LOOKUP_TEXT,
  lookupMessage,
  offersOpening,
  shownQuantity,
  variantLabel,
  warehouseLabel,
} from "./inventoryRules";
import type { InventoryApi } from "./inventoryWrites";
import { MovementDialog } from "./MovementDialog";
import { TransferDialog } from "./TransferDialog";
import "./inventory.css";

export interface InventoryScreenProps {
  api: InventoryApi;
  organizationId: string;
  can: InventoryCapabilities;
  camera: CameraScanner | null;
}

type OpenDialog = { kind: "opening" | "adjustment" | "transfer" | "history"; row: InventoryRow } | null;

interface Page {
  rows: InventoryRow[];
  cursor: string | null;
}

export function InventoryScreen({ api, organizationId, can, camera: CameraDialog }: InventoryScreenProps) {
  const [warehouses, setWarehouses] = useState<Warehouse[]>([]);
  const [search, setSearch] = useState("");
  const [exactCode, setExactCode] = useState<string | null>(null);
  const [warehouseId, setWarehouseId] = useState("");
  const [page, setPage] = useState<Page>({ rows: [], cursor: null });
  const [loading, setLoading] = useState(true);
  const [failed, setFailed] = useState(false);
  const [message, setMessage] = useState<string | null>(null);
  const [dialog, setDialog] = useState<OpenDialog>(null);
  const [cameraOpen, setCameraOpen] = useState(false);
  const [advancedOpen, setAdvancedOpen] = useState(false);
  const searchRef = useRef<HTMLInputElement | null>(null);
  const latest = useLatestRequest<Page>();
  const settled = useDebouncedValue({ search, warehouseId }, 250);
  const exactRef = useRef(exactCode);
  exactRef.current = exactCode;
  const blocked = dialog !== null || cameraOpen;
  const blockedRef = useRef(blocked);
  blockedRef.current = blocked;

  const focusSearch = useCallback(() => {
    const field = searchRef.current;
    if (!field || blockedRef.current) return;
    field.focus();
    field.select();
  }, []);

  const read = useCallback(
    async (query: { search: string; warehouseId: string; exactCode: string | null }, cursor: string | null): Promise<Page> => {
      const reply = await api.listInventory(organizationId, listFilter(query, cursor));
      return { rows: parseInventoryRows(reply.data), cursor: reply.nextCursor };
    },
    [api, organizationId],
  );

  // Each load carries a sequence number: a reply that is not the latest is dropped.
  const load = useCallback(
    (query: { search: string; warehouseId: string; exactCode: string | null }, onRows?: (rows: InventoryRow[]) => void) => {
      setLoading(true);
      setFailed(false);
      return latest(
        () => read(query, null),
        (found) => {
          setPage(found);
          setLoading(false);
          onRows?.(found.rows);
          focusSearch();
        },
        () => {
          setLoading(false);
          setFailed(true);
          if (query.exactCode !== null) setMessage(LOOKUP_TEXT.failed);
        },
      );
    },
    [latest, read, focusSearch],
  );

  useEffect(() => {
    let live = true;
    api.listWarehouses(organizationId).then(
      (found) => live && setWarehouses(found),
      () => undefined,
    );
    return () => {
      live = false;
    };
  }, [api, organizationId]);

  useEffect(() => {
    void load({ ...settled, exactCode: exactRef.current });
  }, [settled, load]);

  const reload = () => void load({ search, warehouseId, exactCode });

  const lookup = (raw: string): Promise<string> => {
    const code = raw.trim();
    if (code === "") {
      setMessage(LOOKUP_TEXT.empty);
      return Promise.resolve(LOOKUP_TEXT.empty);
    }
    setExactCode(code);
    return new Promise((resolve) => {
      void load({ search, warehouseId, exactCode: code }, (rows) => {
        const text = lookupMessage(rows);
        setMessage(text);
        resolve(text);
      }).finally(() => resolve(LOOKUP_TEXT.failed));
    });
  };

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key === "F2" || ((event.ctrlKey || event.metaKey) && event.key.toLowerCase() === "k")) {
        if (blockedRef.current) return;
        event.preventDefault();
        focusSearch();
      }
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [focusSearch]);

  const loadMore = () => {
    if (!page.cursor) return;
    const cursor = page.cursor;
    setLoading(true);
    void latest(
      () => read({ search, warehouseId, exactCode }, cursor),
      (next) => {
        setPage((current) => ({ rows: [...current.rows, ...next.rows], cursor: next.cursor }));
        setLoading(false);
      },
      () => {
        setLoading(false);
        setFailed(true);
      },
    );
  };

  const closeDialog = () => setDialog(null);
  const finished = () => {
    setDialog(null);
    reload();
  };
  const chosen = warehouses.find((w) => w.id === warehouseId);

  const columns: TableColumn<InventoryRow>[] = [
    { key: "product", header: "Producto", cell: (row) => row.productName },
    { key: "variant", header: "Combinación", cell: (row) => variantLabel(row.variantTitle) },
    { key: "code", header: "Código", cell: (row) => row.primaryCode ?? "—" },
    { key: "warehouse", header: "Almacén", cell: (row) => row.warehouse.name },
    {
      key: "available",
      header: "Disponible",
      numeric: true,
      cell: (row) => (
        <div className="vk-inventory__stock">
          <strong>{shownQuantity(row.availableQuantity)}</strong>
          <span className="vk-inventory__muted">
            Físico {shownQuantity(row.quantity)} · Reservado {shownQuantity(row.reservedQuantity)}
          </span>
        </div>
      ),
    },
    {
      key: "actions",
      header: "Acciones",
      cell: (row) => (
        <div className="vk-inventory__actions">
          {can.adjust && offersOpening(row) ? (
            <Button size="sm" onClick={() => setDialog({ kind: "opening", row })}>
              Carga inicial
            </Button>
          ) : null}
          {can.adjust ? (
            <Button size="sm" onClick={() => setDialog({ kind: "adjustment", row })}>
              Ajustar stock
            </Button>
          ) : null}
          {can.transfer ? (
            <Button size="sm" onClick={() => setDialog({ kind: "transfer", row })}>
              Transferir
            </Button>
          ) : null}
          <Button size="sm" variant="ghost" onClick={() => setDialog({ kind: "history", row })}>
            Movimientos
          </Button>
        </div>
      ),
    },
  ];

  return (
    <div className="vk-screen vk-screen--stack vk-inventory">
      <header className="vk-heading-block vk-heading-block--bar">
        <div>
          <p className="vk-heading-block__eyebrow">Back office</p>
          <h1 className="vk-heading-block__title">Inventario</h1>
        </div>
      </header>
      <form
        className="vk-inventory__filters"
        role="search"
        onSubmit={(event) => {
          event.preventDefault();
          void lookup(search);
        }}
      >
        <Field
          ref={searchRef}
          label="Buscar"
          placeholder="Nombre o código; Enter para escanear…"
          prefix={<Search />}
          value={search}
          onChange={(event) => {
            setSearch(event.target.value);
            setExactCode(null);
            setMessage(null);
          }}
        />
        <Select
          label="Almacén"
          value={warehouseId}
          options={[
            { value: "", label: "Todos los almacenes accesibles" },
            ...activeWarehouses(warehouses).map((w) => ({ value: w.id, label: warehouseLabel(w) })),
          ]}
          onChange={(event) => setWarehouseId(event.target.value)}
        />
        {CameraDialog ? (
          <Button type="button" icon={<Camera />} onClick={() => setCameraOpen(true)}>
            Escanear con cámara
          </Button>
        ) : null}
        {chosen ? (
          <Badge tone="info">
            ALMACÉN {chosen.name} · {chosen.code}
          </Badge>
        ) : null}
      </form>
      {message ? (
        <p className="vk-inventory__lookup" role="status">
          {message}
        </p>
      ) : null}

      {failed && page.rows.length === 0 ? (
        <EmptyState title="No fue posible cargar inventario" action={<Button onClick={reload}>Reintentar</Button>}>
          Revisa tu conexión y vuelve a intentar.
        </EmptyState>
      ) : loading && page.rows.length === 0 ? (
        <p className="vk-inventory__muted" role="status">
          <Spinner size="sm" /> Consultando movimientos y balances…
        </p>
      ) : (
        <Table
          caption="Existencias"
          captionHidden
          columns={columns}
          rows={page.rows}
          rowKey={(row) => `${row.variantId}:${row.warehouse.id}`}
          busy={loading}
          empty={
            <EmptyState title="Sin artículos coincidentes">
              Cambia el almacén o busca otro producto o talla. Los artículos sin movimientos aparecen con existencia cero.
            </EmptyState>
          }
        />
      )}
      <LoadMore hasMore={page.cursor !== null} loading={loading} onLoadMore={loadMore} />

      <section className="vk-inventory__advanced">
        <Button variant="secondary" aria-expanded={advancedOpen} onClick={() => setAdvancedOpen((open) => !open)}>
          Más opciones de inventario: conteos, alertas y lotes
        </Button>
        {advancedOpen ? <AdvancedPanel api={api} organizationId={organizationId} can={can} /> : null}
      </section>

      {dialog?.kind === "opening" || dialog?.kind === "adjustment" ? (
        <MovementDialog
          api={api}
          organizationId={organizationId}
          row={dialog.row}
          kind={dialog.kind}
          onDone={finished}
          onCancel={closeDialog}
        />
      ) : null}
      {dialog?.kind === "transfer" ? (
        <TransferDialog
          api={api}
          organizationId={organizationId}
          row={dialog.row}
          warehouses={warehouses}
          onDone={finished}
          onCancel={closeDialog}
        />
      ) : null}
      {dialog?.kind === "history" ? (
        <HistoryDialog api={api} organizationId={organizationId} row={dialog.row} onClose={closeDialog} />
      ) : null}
      {CameraDialog ? (
        <CameraDialog
          open={cameraOpen}
          onOpenChange={(open) => {
            setCameraOpen(open);
            if (!open) setTimeout(focusSearch, 0);
          }}
          scan={async (code) => ({ message: await lookup(code) })}
        />
      ) : null}
    </div>
  );
}
