// "Nuevo proveedor" / "Editar proveedor".
import { useState } from "react";
import { Field, FormDialog } from "../../kit";
import type { SupplierForm } from "./purchaseRules";

export interface SupplierDialogProps {
  editing: boolean;
  initial: SupplierForm;
  busy: boolean;
  error: string | null;
  onSubmit: (form: SupplierForm) => void;
  onCancel: () => void;
}

export function SupplierDialog({ editing, initial, busy, error, onSubmit, onCancel }: SupplierDialogProps) {
  const [form, setForm] = useState(initial);
  const text = (key: keyof SupplierForm, label: string, maxLength: number) => (
    <Field label={label} value={String(form[key])} maxLength={maxLength} onChange={(e) => setForm({ ...form, [key]: e.target.value })} />
  );
  return (
    <FormDialog
      title={editing ? "Editar proveedor" : "Nuevo proveedor"}
      submitLabel="Guardar proveedor"
      busy={busy}
      error={error}
      onSubmit={() => onSubmit(form)}
      onCancel={onCancel}
      formClassName="vk-purchases__form"
    >
      <Field label="Nombre" required value={form.name} maxLength={200} onChange={(e) => setForm({ ...form, name: e.target.value })} />
      {text("contactName", "Contacto", 200)}
      {text("phone", "Teléfono", 40)}
      {text("email", "Email", 320)}
      <details className="vk-purchases__more" open={editing}>
        <summary>Más datos: facturación, crédito y notas</summary>
        {text("businessName", "Razón social", 240)}
        {text("taxId", "RFC", 40)}
        <label className="vk-purchases__check">
          <input type="checkbox" checked={form.creditEnabled} onChange={(e) => setForm({ ...form, creditEnabled: e.target.checked })} />
          Crédito habilitado
        </label>
        <Field
          variant="number"
          label="Límite de crédito"
          prefix="$"
          value={form.creditLimit}
          onChange={(e) => setForm({ ...form, creditLimit: e.target.value })}
        />
        <Field
          variant="number"
          label="Plazo en días"
          value={form.paymentTermDays}
          onChange={(e) => setForm({ ...form, paymentTermDays: e.target.value })}
        />
        <Field
          variant="textarea"
          label="Notas"
          value={form.notes}
          maxLength={4000}
          onChange={(e) => setForm({ ...form, notes: e.target.value })}
        />
      </details>
    </FormDialog>
  );
}
