// The directory's write dialogs: the customer form, the credit payment and
// the points programme. Each shows the screen's current error and cannot be
// dismissed while its write runs.
import type { Register } from "../../core/records/masterData";
import { Field, FormDialog, Select } from "../../kit";
import { formatMoneyText } from "../../kit/moneyFormat";
import { PAYMENT_METHODS, STATUS_LABELS, type CreditPaymentMethod } from "./customerFormat";
import type { CustomerForm, LoyaltyForm, PaymentForm } from "./customerForms";
import type { RecordStatus } from "../../core/records/common";

interface ActionState {
  busy: boolean;
  error: string | null;
  onCancel: () => void;
}

function Switch({ label, checked, onChange }: { label: string; checked: boolean; onChange: (checked: boolean) => void }) {
  return (
    <label className="vk-customers__switch">
      <input type="checkbox" checked={checked} onChange={(event) => onChange(event.target.checked)} />
      <span>{label}</span>
    </label>
  );
}

const STATUS_OPTIONS = (Object.keys(STATUS_LABELS) as RecordStatus[]).map((value) => ({ value, label: STATUS_LABELS[value] }));

export interface CustomerFormDialogProps extends ActionState {
  title: string;
  form: CustomerForm;
  onChange: (form: CustomerForm) => void;
  onSubmit: () => void;
}

export function CustomerFormDialog({ title, form, onChange, ...action }: CustomerFormDialogProps) {
  const set = <K extends keyof CustomerForm>(key: K, value: CustomerForm[K]) => onChange({ ...form, [key]: value });
  return (
    <FormDialog formClassName="vk-customers-form" {...action} title={title} submitLabel="Guardar">
      <Field label="Nombre" required maxLength={200} value={form.name} onChange={(event) => set("name", event.target.value)} />
      <div className="vk-customers-form__row">
        <Field label="Teléfono" type="tel" maxLength={40} value={form.phone} onChange={(event) => set("phone", event.target.value)} />
        <Field label="Email" type="email" maxLength={320} value={form.email} onChange={(event) => set("email", event.target.value)} />
      </div>
      <div className="vk-customers-form__row">
        <Field label="Cumpleaños" type="date" value={form.birthday} onChange={(event) => set("birthday", event.target.value)} />
        <Select
          label="Estado"
          value={form.status}
          options={STATUS_OPTIONS}
          onChange={(event) => set("status", event.target.value as RecordStatus)}
        />
      </div>
      <Switch label="Crédito habilitado" checked={form.creditEnabled} onChange={(checked) => set("creditEnabled", checked)} />
      {form.creditEnabled ? (
        <div className="vk-customers-form__row">
          <Field
            variant="number"
            label="Límite de crédito"
            prefix="$"
            value={form.creditLimit}
            onChange={(event) => set("creditLimit", event.target.value)}
          />
          <Field
            variant="number"
            label="Plazo (días)"
            value={form.creditTermDays}
            onChange={(event) => set("creditTermDays", event.target.value)}
          />
        </div>
      ) : null}
      <Field variant="textarea" label="Notas" maxLength={4000} value={form.notes} onChange={(event) => set("notes", event.target.value)} />
    </FormDialog>
  );
}

export interface PaymentDialogProps extends ActionState {
  currentBalance: string;
  currency: string;
  registers: readonly Register[];
  form: PaymentForm;
  onChange: (form: PaymentForm) => void;
  onSubmit: () => void;
}

export function PaymentDialog({ currentBalance, currency, registers, form, onChange, ...action }: PaymentDialogProps) {
  const set = <K extends keyof PaymentForm>(key: K, value: PaymentForm[K]) => onChange({ ...form, [key]: value });
  return (
    <FormDialog
      formClassName="vk-customers-form"
      {...action}
      title="Registrar abono"
      description={`Saldo actual: ${formatMoneyText(currentBalance, currency)}`}
      submitLabel="Aplicar abono"
    >
      <Field
        variant="number"
        label="Importe"
        required
        prefix="$"
        value={form.amount}
        onChange={(event) => set("amount", event.target.value)}
      />
      <Select
        label="Método"
        value={form.method}
        options={PAYMENT_METHODS}
        onChange={(event) => set("method", event.target.value as CreditPaymentMethod)}
      />
      {form.method === "cash" ? (
        <Select
          label="Caja abierta"
          required
          placeholder="Selecciona…"
          value={form.registerId}
          options={registers.map((register) => ({ value: register.id, label: register.name }))}
          onChange={(event) => set("registerId", event.target.value)}
        />
      ) : null}
      <Field label="Referencia" maxLength={200} value={form.reference} onChange={(event) => set("reference", event.target.value)} />
      <Field variant="textarea" label="Nota" maxLength={1000} value={form.note} onChange={(event) => set("note", event.target.value)} />
    </FormDialog>
  );
}

export interface LoyaltyDialogProps extends ActionState {
  form: LoyaltyForm | null;
  onChange: (form: LoyaltyForm) => void;
  onSubmit: () => void;
}

export function LoyaltyDialog({ form, onChange, ...action }: LoyaltyDialogProps) {
  if (!form) {
    return (
      <FormDialog
        formClassName="vk-customers-form"
        {...action}
        title="Programa de puntos"
        submitLabel="Guardar configuración"
        onSubmit={() => undefined}
      >
        <p className="vk-customers__muted">Cargando configuración…</p>
      </FormDialog>
    );
  }
  const set = <K extends keyof LoyaltyForm>(key: K, value: LoyaltyForm[K]) => onChange({ ...form, [key]: value });
  return (
    <FormDialog formClassName="vk-customers-form" {...action} title="Programa de puntos" submitLabel="Guardar configuración">
      <Switch label="Programa habilitado" checked={form.enabled} onChange={(checked) => set("enabled", checked)} />
      <div className="vk-customers-form__row">
        <Field
          variant="number"
          label="Importe gastado"
          prefix="$"
          value={form.spendAmount}
          onChange={(event) => set("spendAmount", event.target.value)}
        />
        <Field
          variant="number"
          label="Puntos ganados"
          value={form.pointsEarned}
          onChange={(event) => set("pointsEarned", event.target.value)}
        />
      </div>
      <div className="vk-customers-form__row">
        <Field
          variant="number"
          label="Valor por punto"
          prefix="$"
          value={form.redemptionValue}
          onChange={(event) => set("redemptionValue", event.target.value)}
        />
        <Field
          variant="number"
          label="Canje mínimo"
          value={form.minimumRedemption}
          onChange={(event) => set("minimumRedemption", event.target.value)}
        />
      </div>
    </FormDialog>
  );
}
