// "Estado de cuenta": the customer's credit movements by date range, paged
// with "Cargar más movimientos", printable as `customer-statement`.
import type { CreditMovement, CustomerSummary } from "../../core/records/customers";
import { AlertLine, Button, Dialog, Field, Table, type TableColumn } from "../../kit";
import { formatMoneyText } from "../../kit/moneyFormat";
import { statementRow } from "./customerFormat";
import type { StatementRange } from "./customerForms";

export const CUSTOMER_STATEMENT_TARGET = "customer-statement";

export interface StatementView {
  customer: CustomerSummary;
  movements: CreditMovement[];
  nextCursor: string | null;
}

export interface StatementDialogProps {
  organizationName: string;
  currency: string;
  statement: StatementView | null;
  range: StatementRange;
  busy: boolean;
  error: string | null;
  onRangeChange: (range: StatementRange) => void;
  onApply: () => void;
  onLoadMore: () => void;
  onPrint: () => void;
  onClose: () => void;
}

export function StatementDialog({
  organizationName,
  currency,
  statement,
  range,
  busy,
  error,
  onRangeChange,
  onApply,
  onLoadMore,
  onPrint,
  onClose,
}: StatementDialogProps) {
  const columns: TableColumn<ReturnType<typeof statementRow> & { id: string }>[] = [
    { key: "date", header: "Fecha", cell: (row) => row.date },
    { key: "type", header: "Movimiento", cell: (row) => row.type },
    { key: "reference", header: "Folio / referencia", cell: (row) => row.reference },
    { key: "charge", header: "Cargo", numeric: true, cell: (row) => row.charge },
    { key: "payment", header: "Abono", numeric: true, cell: (row) => row.payment },
    { key: "balance", header: "Saldo", numeric: true, cell: (row) => row.balance },
    { key: "user", header: "Usuario", cell: (row) => row.user },
  ];
  const rows = (statement?.movements ?? []).map((movement) => ({ id: movement.id, ...statementRow(movement, currency) }));
  return (
    <Dialog
      open
      size="xl"
      onOpenChange={(open) => (open ? undefined : onClose())}
      dismissible={!busy}
      title="Estado de cuenta"
      footer={
        <>
          <Button variant="ghost" disabled={busy} onClick={onClose}>
            Cerrar
          </Button>
          <Button variant="primary" disabled={busy || !statement} onClick={onPrint}>
            Imprimir / Guardar PDF
          </Button>
        </>
      }
    >
      <div className="vk-customers-statement__range">
        <Field label="Desde" type="date" value={range.from} onChange={(event) => onRangeChange({ ...range, from: event.target.value })} />
        <Field label="Hasta" type="date" value={range.to} onChange={(event) => onRangeChange({ ...range, to: event.target.value })} />
        <Button busy={busy} onClick={onApply}>
          Aplicar fechas
        </Button>
      </div>
      {error ? <AlertLine tone="danger">{error}</AlertLine> : null}
      {statement ? (
        <div id="customer-statement" className="vk-customers-statement">
          <p className="vk-customers-statement__business">{organizationName}</p>
          <h2 className="vk-customers-statement__title">Estado de cuenta</h2>
          <p>{`${statement.customer.name} · ${statement.customer.customerCode}`}</p>
          <Table columns={columns} rows={rows} rowKey={(row) => row.id} caption="Movimientos de crédito" captionHidden density="compact" />
          <p className="vk-customers-statement__footer">{`Saldo actual: ${formatMoneyText(statement.customer.currentBalance, currency)}`}</p>
        </div>
      ) : null}
      {statement?.nextCursor ? (
        <div className="vk-pager vk-pager--more">
          <Button size="sm" busy={busy} onClick={onLoadMore}>
            Cargar más movimientos
          </Button>
        </div>
      ) : null}
    </Dialog>
  );
}
