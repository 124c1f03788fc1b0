// The purchase rows of "Compras" and "Cuentas por pagar".
import { formatRecordDateTime } from "../../core/format/reportValues";
import type { PurchaseSummary } from "../../core/records/purchases";
import { Badge, Button, EmptyState, Money } from "../../kit";
import { payableAge, STATUS_LABELS, statusTone } from "./purchaseRules";

export interface PurchaseListProps {
  rows: readonly PurchaseSummary[];
  payables: boolean;
  currency: string;
  selectedId: string | null;
  now: Date;
  onSelect: (id: string) => void;
  onCreate: (() => void) | null;
}

export function PurchaseList({ rows, payables, currency, selectedId, now, onSelect, onCreate }: PurchaseListProps) {
  if (rows.length === 0) {
    return payables ? (
      <EmptyState title="Sin pagos pendientes">Las compras recibidas con saldo pendiente aparecerán aquí.</EmptyState>
    ) : (
      <EmptyState title="Aún no tienes compras" action={onCreate ? <Button onClick={onCreate}>Nueva compra</Button> : undefined}>
        Crea una compra para registrar lo que pedirás y recibirás del proveedor.
      </EmptyState>
    );
  }
  return (
    <ul className="vk-purchases__list" aria-label={payables ? "Cuentas por pagar" : "Compras"}>
      {rows.map((p) => {
        const age = payables ? payableAge(p.createdAt, now) : null;
        return (
          <li key={p.id}>
            <button
              type="button"
              className="vk-purchases__row"
              aria-current={p.id === selectedId ? "true" : undefined}
              onClick={() => onSelect(p.id)}
            >
              <span className="vk-purchases__row-title">{`OC-${p.folio} · ${p.supplierName}`}</span>
              <span className="vk-purchases__muted">{`${p.warehouseName} · ${formatRecordDateTime(p.createdAt)}`}</span>
              <span className="vk-purchases__row-facts">
                <Badge tone={statusTone(p.status)}>{STATUS_LABELS[p.status]}</Badge>
                {age ? <Badge tone={age.tone}>{`${age.days} días · ${age.bucket}`}</Badge> : null}
                <span>
                  <Money amount={p.amountDue} currency={currency} /> pendiente
                </span>
              </span>
            </button>
          </li>
        );
      })}
    </ul>
  );
}
