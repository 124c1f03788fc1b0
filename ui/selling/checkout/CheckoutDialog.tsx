// "Cobrar venta": the verified total, the payment rows and the confirmation.
// The sale screen and the web-order collection screen both use it; the
// latter puts its register selector in the extra block above the rows.
import { Trash2 } from "lucide-react";
import { useRef, type KeyboardEvent, type ReactNode } from "react";
import { formatTenThousandths } from "../../core/decimal";
import { AlertLine, Button, Dialog, Field, IconButton, Money, Select } from "../../kit";
import {
  MAX_PAYMENTS,
  MAX_REFERENCE,
  PAYMENT_METHOD_LABELS,
  paymentFigures,
  type CheckoutMethod,
  type PaymentRow,
  type RowChange,
} from "./payments";
import "./checkout.css";

export interface CheckoutDialogProps {
  open: boolean;
  /** The total to charge: set when the quote is ready or a result is unconfirmed. */
  total: string | null;
  currency?: string;
  /** The price could not be verified; "Reintentar precio" is offered. */
  pricingError: string | null;
  onRetryPricing: () => void;
  rows: readonly PaymentRow[];
  methods: readonly CheckoutMethod[];
  /** False while working, unconfirmed or another action runs. */
  editable: boolean;
  onAddRow: () => void;
  onRemoveRow: (id: string) => void;
  onChangeRow: (id: string, change: RowChange) => void;
  error: string | null;
  working: boolean;
  unconfirmed: boolean;
  confirmEnabled: boolean;
  onConfirm: () => void;
  onCancel: () => void;
  /** A block above the payment rows. */
  extra?: ReactNode;
}

function confirmLabel(working: boolean, unconfirmed: boolean): string {
  if (working) return "Comprobando y cobrando…";
  if (unconfirmed) return "Reintentar la misma venta";
  return "Completar venta";
}

export function CheckoutDialog(props: CheckoutDialogProps) {
  const { open, total, currency, rows, editable, working, unconfirmed } = props;
  const tenderedRef = useRef<HTMLInputElement>(null);
  const figures = paymentFigures(rows, total ?? "0");
  const locked = working || unconfirmed;
  // Enter in an amount or a reference confirms, as the button would: a sale
  // paid from the keyboard alone. The screen's one-write guard keeps a second
  // Enter from completing it twice.
  const confirmOnEnter = (event: KeyboardEvent<HTMLDivElement>) => {
    if (event.key !== "Enter" || event.shiftKey || event.nativeEvent.isComposing) return;
    if (!(event.target instanceof HTMLInputElement)) return;
    event.preventDefault();
    if (props.confirmEnabled && !working) props.onConfirm();
  };

  return (
    <Dialog
      open={open}
      onOpenChange={(next) => {
        if (!next) props.onCancel();
      }}
      title="Cobrar venta"
      description="Revisa el total y registra cómo pagará el cliente."
      dismissible={!locked}
      initialFocus={tenderedRef}
      size="lg"
      footer={
        <>
          <Button onClick={props.onCancel} disabled={locked}>
            Cancelar
          </Button>
          <Button variant="primary" size="lg" busy={working} disabled={!props.confirmEnabled} onClick={props.onConfirm}>
            {confirmLabel(working, unconfirmed)}
          </Button>
        </>
      }
    >
      <div className="vk-checkout" onKeyDown={confirmOnEnter}>
        <div className="vk-checkout__total">
          <span className="vk-checkout__total-label">Total</span>
          {total !== null ? (
            <Money className="vk-checkout__total-amount" amount={total} currency={currency} />
          ) : (
            <span className="vk-checkout__total-amount vk-checkout__total-amount--pending">Actualizando…</span>
          )}
        </div>
        {total === null && !unconfirmed ? (
          props.pricingError ? (
            <AlertLine
              tone="warning"
              action={
                <Button size="sm" onClick={props.onRetryPricing}>
                  Reintentar precio
                </Button>
              }
            >
              {props.pricingError}
            </AlertLine>
          ) : (
            <p className="vk-checkout__note" role="status">
              Actualizando el precio antes de cobrar…
            </p>
          )
        ) : null}

        {props.extra}

        <ul className="vk-checkout__rows" aria-label="Pagos">
          {rows.map((row, index) => (
            <li key={row.id} className="vk-checkout__row">
              <Select
                label="Método"
                value={row.method}
                disabled={!editable}
                onChange={(event) => props.onChangeRow(row.id, { method: event.target.value as CheckoutMethod })}
                options={methodOptions(props.methods, row.method)}
              />
              <Field
                variant="number"
                label="Importe"
                aria-label="Importe aplicado"
                prefix="$"
                selectOnFocus
                value={row.amount}
                disabled={!editable}
                onChange={(event) => props.onChangeRow(row.id, { amount: event.target.value })}
              />
              {row.method === "cash" ? (
                <Field
                  variant="number"
                  label="Recibido"
                  aria-label="Efectivo recibido"
                  prefix="$"
                  selectOnFocus
                  ref={index === firstCashIndex(rows) ? tenderedRef : undefined}
                  value={row.tenderedAmount}
                  disabled={!editable}
                  onChange={(event) => props.onChangeRow(row.id, { tenderedAmount: event.target.value })}
                />
              ) : (
                <Field
                  label="Referencia"
                  placeholder="Referencia opcional"
                  maxLength={MAX_REFERENCE}
                  value={row.reference}
                  disabled={!editable || row.method === "customer_credit"}
                  onChange={(event) => props.onChangeRow(row.id, { reference: event.target.value })}
                />
              )}
              <div className="vk-checkout__row-remove">
                {rows.length > 1 ? (
                  <IconButton label="Quitar pago" icon={<Trash2 />} disabled={!editable} onClick={() => props.onRemoveRow(row.id)} />
                ) : null}
              </div>
            </li>
          ))}
        </ul>
        <div>
          <Button onClick={props.onAddRow} disabled={!editable || total === null || rows.length >= MAX_PAYMENTS}>
            Agregar método de pago
          </Button>
        </div>

        <dl className="vk-checkout__figures">
          <Figure label="Aplicado" value={figures.applied} currency={currency} />
          <Figure label="Restante" value={figures.remaining} currency={currency} />
          <Figure label="Cambio" value={figures.change} currency={currency} emphasis />
        </dl>

        {props.error ? <AlertLine tone={unconfirmed ? "danger" : "warning"}>{props.error}</AlertLine> : null}
      </div>
    </Dialog>
  );
}

function firstCashIndex(rows: readonly PaymentRow[]): number {
  return rows.findIndex((row) => row.method === "cash");
}

function methodOptions(methods: readonly CheckoutMethod[], current: CheckoutMethod) {
  // A row keeps showing its method even if it is no longer offered (customer removed).
  const shown = methods.includes(current) ? methods : [...methods, current];
  return shown.map((method) => ({ value: method, label: PAYMENT_METHOD_LABELS[method] }));
}

function Figure({ label, value, currency, emphasis = false }: { label: string; value: bigint; currency?: string; emphasis?: boolean }) {
  return (
    <div className={emphasis ? "vk-checkout__figure vk-checkout__figure--emphasis" : "vk-checkout__figure"}>
      <dt>{label}</dt>
      <dd>
        {/* Negative figures read zero. */}
        <Money amount={formatTenThousandths(value)} currency={currency} />
      </dd>
    </div>
  );
}
