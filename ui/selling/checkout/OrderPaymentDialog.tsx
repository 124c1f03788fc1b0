// "Cobrar venta" for a record charged outside the cart (a web order): the same dialog and
// payment rows as the counter; the caller verifies the total and keeps what it sends.
import { useEffect, useState } from "react";
import { parseTenThousandths } from "../../core/decimal";
import type { OrderPaymentDialogProps } from "../../core/modules/orderPayment";
import { CheckoutDialog } from "./CheckoutDialog";
import {
  addRow,
  buildPaymentInputs,
  initialRows,
  removeRow,
  rowsPayTotal,
  updateRow,
  type CheckoutMethod,
  type PaymentRow,
} from "./payments";

const METHODS: readonly CheckoutMethod[] = ["cash", "card", "bank_transfer", "other"];

/** The rows a verified total starts with: none for zero, else one row of the whole total. */
export function startingRows(total: string, method: "cash" | "other"): PaymentRow[] {
  if (parseTenThousandths(total) === 0n) return [];
  const rows = initialRows(total);
  return method === "cash" ? rows : rows.map((row) => ({ ...row, method, tenderedAmount: "" }));
}

export function OrderPaymentDialog(props: OrderPaymentDialogProps) {
  const { open, total, initialMethod, unconfirmed, working } = props;
  const [rows, setRows] = useState<PaymentRow[]>([]);

  // A new verified total starts the rows again, unless a kept handoff froze them.
  useEffect(() => {
    if (open && total !== null && !unconfirmed) setRows(startingRows(total, initialMethod));
  }, [open, total, initialMethod, unconfirmed]);

  const zero = total !== null && parseTenThousandths(total) === 0n;
  const ready = total !== null && (zero ? rows.length === 0 : rowsPayTotal(rows, total));
  const editable = !working && !unconfirmed && total !== null && !zero;

  return (
    <CheckoutDialog
      open={open}
      total={total}
      currency={props.currency}
      pricingError={props.pricingError}
      onRetryPricing={props.onRetryPricing}
      rows={rows}
      methods={METHODS}
      editable={editable}
      onAddRow={() => total !== null && setRows((current) => addRow(current, total))}
      onRemoveRow={(id) => setRows((current) => removeRow(current, id))}
      onChangeRow={(id, change) => setRows((current) => updateRow(current, id, change))}
      error={props.error}
      working={working}
      unconfirmed={unconfirmed}
      confirmEnabled={!working && (unconfirmed || ready)}
      onConfirm={() => props.onConfirm(buildPaymentInputs(rows))}
      onCancel={props.onCancel}
      extra={props.extra}
    />
  );
}
