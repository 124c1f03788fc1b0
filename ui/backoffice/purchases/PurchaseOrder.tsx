// The purchase detail, which is also the printed order ("Imprimir OC").
import { compactQuantity } from "../../core/decimal";
import { formatRecordDateTime } from "../../core/format/reportValues";
import type { PurchaseDetail, VariantCost } from "../../core/records/purchases";
import { Badge, Button, EmptyState, Money } from "../../kit";
import { canPay, canReceive, METHOD_LABELS, STATUS_LABELS, unitOf } from "./purchaseRules";
import { parseTenThousandths, formatTenThousandths } from "../../core/decimal";

export interface PurchaseOrderProps {
  purchase: PurchaseDetail | null;
  costs: Record<string, VariantCost>;
  organizationName: string;
  currency: string;
  viewCosts: boolean;
  mayReceive: boolean;
  mayPay: boolean;
  busy: boolean;
  onPrint: () => void;
  onReceive: () => void;
  onPay: () => void;
}

const receiptTotal = (lines: readonly { quantity: string }[]): string =>
  compactQuantity(formatTenThousandths(lines.reduce((sum, l) => sum + parseTenThousandths(l.quantity), 0n)));

export function PurchaseOrder(props: PurchaseOrderProps) {
  const { purchase: p, costs, currency, viewCosts } = props;
  if (!p) {
    return <EmptyState title="Detalle histórico">Selecciona una compra para ver líneas, recepciones, costos y pagos.</EmptyState>;
  }
  const money = (amount: string) => <Money amount={amount} currency={currency} />;
  return (
    <article id="purchase-order" className="vk-purchases__order" role="region" aria-label={`Orden de compra OC-${p.folio}`}>
      <header className="vk-purchases__order-head">
        <p className="vk-purchases__eyebrow">{`Orden de compra OC-${p.folio}`}</p>
        <h2>{props.organizationName}</h2>
        <p>{`${p.supplierName} · ${p.supplierCode}`}</p>
        <Badge tone={p.status === "received" ? "success" : "warning"}>{STATUS_LABELS[p.status]}</Badge>
      </header>
      <dl className="vk-purchases__facts">
        <dt>Almacén</dt>
        <dd>{p.warehouseName}</dd>
        <dt>Fecha</dt>
        <dd>{formatRecordDateTime(p.orderedAt ?? p.createdAt)}</dd>
        <dt>Creó</dt>
        <dd>{p.createdByName}</dd>
      </dl>
      <table className="vk-purchases__lines">
        <thead>
          <tr>
            <th scope="col">Producto</th>
            <th scope="col">Pedido</th>
            <th scope="col">Recibido</th>
            {viewCosts ? <th scope="col">Costo</th> : null}
            {viewCosts ? <th scope="col">Total</th> : null}
          </tr>
        </thead>
        <tbody>
          {p.lines.map((l) => (
            <tr key={l.id}>
              <td>
                {l.productName}
                <div className="vk-purchases__muted">{`${l.variantName} · ${l.supplierSku ?? l.code ?? "—"}`}</div>
              </td>
              <td>
                {`${compactQuantity(l.enteredQuantity)} ${unitOf(l)}`}
                <div className="vk-purchases__muted">{`${compactQuantity(l.quantityOrdered)} unidad(es) base`}</div>
              </td>
              <td>{compactQuantity(l.quantityReceived)}</td>
              {viewCosts ? (
                <td>
                  {money(l.enteredUnitCost)}
                  <div className="vk-purchases__muted">{money(l.unitCost)} / base</div>
                </td>
              ) : null}
              {viewCosts ? <td>{money(l.total)}</td> : null}
            </tr>
          ))}
        </tbody>
      </table>
      {viewCosts ? (
        <dl className="vk-purchases__facts vk-purchases__totals">
          <dt>Total</dt>
          <dd>{money(p.total)}</dd>
          <dt>Pagado</dt>
          <dd>{money(p.amountPaid)}</dd>
          <dt>Pendiente</dt>
          <dd>{money(p.amountDue)}</dd>
        </dl>
      ) : null}
      {p.note ? <p>{`Notas: ${p.note}`}</p> : null}
      <div className="vk-purchases__actions vk-purchases__no-print">
        <Button variant="secondary" onClick={props.onPrint} disabled={props.busy}>
          Imprimir OC
        </Button>
        {props.mayReceive && canReceive(p) ? (
          <Button onClick={props.onReceive} disabled={props.busy}>
            Recibir mercancía
          </Button>
        ) : null}
        {props.mayPay && canPay(p) ? (
          <Button onClick={props.onPay} disabled={props.busy}>
            Registrar pago
          </Button>
        ) : null}
      </div>
      <section className="vk-purchases__no-print" aria-label="Recepciones">
        <h3>Recepciones</h3>
        {p.receipts.length === 0 ? <p className="vk-purchases__muted">Sin recepciones.</p> : null}
        <ul>
          {p.receipts.map((r) => (
            <li key={r.id}>{`${formatRecordDateTime(r.receivedAt)} · ${receiptTotal(r.lines)} unidades · ${r.receivedByName}`}</li>
          ))}
        </ul>
      </section>
      <section className="vk-purchases__no-print" aria-label="Pagos">
        <h3>Pagos</h3>
        {p.payments.length === 0 ? <p className="vk-purchases__muted">Sin pagos.</p> : null}
        <ul>
          {p.payments.map((pay) => (
            <li key={pay.id}>
              {`${formatRecordDateTime(pay.createdAt)} · ${METHOD_LABELS[pay.method]} · `}
              {money(pay.amount)}
              {` · ${pay.performedByName}`}
            </li>
          ))}
        </ul>
      </section>
      {viewCosts ? (
        <section className="vk-purchases__no-print" aria-label="Costos actuales">
          <h3>Costos actuales</h3>
          <ul>
            {p.lines.map((l) => {
              const cost = costs[l.variantId];
              return (
                <li key={l.id}>
                  {`${l.productName} · ${l.variantName}: Último `}
                  {money(cost?.lastCost ?? "0")}
                  {" · Promedio "}
                  {money(cost?.averageCost ?? "0")}
                </li>
              );
            })}
          </ul>
        </section>
      ) : null}
    </article>
  );
}
