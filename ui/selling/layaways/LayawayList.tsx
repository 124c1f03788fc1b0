// "Apartados": the branch's layaways.
import { Plus } from "lucide-react";
import type { Layaway } from "../../core/records/layaways";
import { AlertLine, Button, EmptyState, Spinner, Table, type TableColumn } from "../../kit";
import { centsReceived, localDate, statusLabel } from "./layawayRules";

export interface LayawayListProps {
  layaways: readonly Layaway[] | null;
  error: string | null;
  canCreate: boolean;
  onNew: () => void;
  onOpen: (layaway: Layaway) => void;
}

export function LayawayList({ layaways, error, canCreate, onNew, onOpen }: LayawayListProps) {
  const columns: TableColumn<Layaway>[] = [
    { key: "folio", header: "Folio", cell: (row) => `#${row.layawayNumber}` },
    { key: "customer", header: "Cliente", cell: (row) => row.customerNameSnapshot ?? "Mostrador" },
    { key: "status", header: "Estado", cell: (row) => statusLabel(row.status) },
    { key: "total", header: "Total", numeric: true, cell: (row) => centsReceived(row.total) },
    { key: "paid", header: "Abonado", numeric: true, cell: (row) => centsReceived(row.paidAmount) },
    { key: "balance", header: "Saldo", numeric: true, cell: (row) => centsReceived(row.pendingBalance) },
    { key: "due", header: "Fecha Límite", cell: (row) => localDate(row.dueDate) },
    {
      key: "actions",
      header: "Acciones",
      cell: (row) => (
        <Button size="sm" variant="ghost" onClick={() => onOpen(row)}>
          Detalle
        </Button>
      ),
    },
  ];
  return (
    <div className="vk-screen vk-screen--stack vk-layaways">
      <header className="vk-heading-block vk-heading-block--bar vk-layaways__heading">
        <div>
          <h1 className="vk-heading-block__title">Apartados</h1>
        </div>
        {canCreate ? (
          <Button variant="primary" icon={<Plus />} onClick={onNew}>
            Nuevo apartado
          </Button>
        ) : null}
      </header>
      {error ? (
        <AlertLine tone="danger" title="Error">
          {error}
        </AlertLine>
      ) : layaways === null ? (
        <p className="vk-layaways__muted" role="status">
          <Spinner size="sm" /> Cargando...
        </p>
      ) : layaways.length === 0 ? (
        <EmptyState title="Sin apartados">
          Los apartados permiten a los clientes reservar mercancía pagando una fracción del costo.
        </EmptyState>
      ) : (
        <Table columns={columns} rows={layaways} rowKey={(row) => row.id} caption="Apartados" captionHidden onRowActivate={onOpen} />
      )}
    </div>
  );
}
