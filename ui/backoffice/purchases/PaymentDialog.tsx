// "Pago a proveedor": amount, method and, for cash, the open register it leaves.
import { paymentMethodChoices, paymentMethodLabel, PLAIN_PAYMENT_METHODS } from "../../core/format/paymentMethods";
import type { Register } from "../../core/records/masterData";
import type { PaymentMethod, PurchaseDetail } from "../../core/records/purchases";
import { Field, FormDialog, Money, Select } from "../../kit";
import type { PaymentForm } from "./purchaseRules";

const METHOD_CHOICES = paymentMethodChoices(PLAIN_PAYMENT_METHODS, paymentMethodLabel);

export interface PaymentDialogProps {
  purchase: PurchaseDetail;
  currency: string;
  registers: readonly Register[];
  form: PaymentForm;
  onChange: (form: PaymentForm) => void;
  busy: boolean;
  error: string | null;
  onSubmit: () => void;
  onCancel: () => void;
}

export function PaymentDialog({ purchase, currency, registers, form, onChange, busy, error, onSubmit, onCancel }: PaymentDialogProps) {
  return (
    <FormDialog
      title="Pago a proveedor"
      submitLabel="Aplicar pago"
      busy={busy}
      error={error}
      onSubmit={onSubmit}
      onCancel={onCancel}
      formClassName="vk-purchases__form"
    >
      <p>
        {`Saldo de OC-${purchase.folio}: `}
        <Money amount={purchase.amountDue} currency={currency} />
      </p>
      <Field
        variant="number"
        label="Importe"
        required
        prefix="$"
        value={form.amount}
        selectOnFocus
        onChange={(e) => onChange({ ...form, amount: e.target.value })}
      />
      <Select
        label="Método"
        value={form.method}
        onChange={(e) => onChange({ ...form, method: e.target.value as PaymentMethod })}
        options={METHOD_CHOICES}
      />
      {form.method === "cash" ? (
        <Select
          label="Caja abierta"
          value={form.registerId}
          onChange={(e) => onChange({ ...form, registerId: e.target.value })}
          placeholder="Elige una caja"
          options={registers.map((r) => ({ value: r.id, label: r.name }))}
        />
      ) : null}
      <Field label="Referencia" value={form.reference} maxLength={200} onChange={(e) => onChange({ ...form, reference: e.target.value })} />
    </FormDialog>
  );
}
