// "Nueva orden de compra": supplier, warehouse and the lines, placed as ordered.
import { useState } from "react";
import type { Warehouse } from "../../core/records/masterData";
import type { SupplierSummary } from "../../core/records/purchases";
import { Button, Field, FormDialog, Select } from "../../kit";
import { EMPTY_LINE, purchaseReady, type PurchaseForm, type PurchaseFormLine } from "./purchaseRules";
import type { PurchasableOption } from "./purchasesLoad";

export interface NewPurchaseDialogProps {
  suppliers: readonly SupplierSummary[];
  warehouses: readonly Warehouse[];
  options: readonly PurchasableOption[];
  initial: Pick<PurchaseForm, "supplierId" | "warehouseId">;
  busy: boolean;
  error: string | null;
  onSubmit: (form: PurchaseForm) => void;
  onCancel: () => void;
}

export function NewPurchaseDialog({ suppliers, warehouses, options, initial, busy, error, onSubmit, onCancel }: NewPurchaseDialogProps) {
  const [form, setForm] = useState<PurchaseForm>({ ...initial, note: "", lines: [EMPTY_LINE] });
  const active = suppliers.filter((s) => s.status === "active");
  const setLine = (index: number, change: Partial<PurchaseFormLine>) =>
    setForm((f) => ({ ...f, lines: f.lines.map((l, i) => (i === index ? { ...l, ...change } : l)) }));
  return (
    <FormDialog
      title="Nueva orden de compra"
      submitLabel="Guardar y ordenar"
      submitDisabled={!purchaseReady(form)}
      busy={busy}
      error={error}
      onSubmit={() => onSubmit(form)}
      onCancel={onCancel}
      formClassName="vk-purchases__form"
    >
      {active.length === 0 ? (
        <p className="vk-purchases__muted">Primero agrega un proveedor activo desde Proveedores para registrar esta compra.</p>
      ) : (
        <Select
          label="Proveedor"
          value={form.supplierId}
          onChange={(e) => setForm({ ...form, supplierId: e.target.value })}
          placeholder="Elige un proveedor"
          options={active.map((s) => ({ value: s.id, label: `${s.supplierCode} · ${s.name}` }))}
        />
      )}
      <Select
        label="Almacén"
        value={form.warehouseId}
        onChange={(e) => setForm({ ...form, warehouseId: e.target.value })}
        placeholder="Elige un almacén"
        options={warehouses.map((w) => ({ value: w.id, label: w.name }))}
      />
      {form.lines.map((line, index) => {
        const option = options.find((o) => o.variantId === line.variantId);
        return (
          <fieldset key={index} className="vk-purchases__line">
            <Select
              label={`Producto ${index + 1}`}
              value={line.variantId}
              placeholder="Elige un producto"
              onChange={(e) => setLine(index, { variantId: e.target.value, presentationId: "" })}
              options={options.map((o) => ({ value: o.variantId, label: o.label }))}
            />
            {option && option.presentations.length > 0 ? (
              <Select
                label="Presentación"
                value={line.presentationId}
                onChange={(e) => setLine(index, { presentationId: e.target.value })}
                options={[
                  { value: "", label: "Unidad individual" },
                  ...option.presentations.map((p) => ({ value: p.id, label: `${p.name} · ${p.factorToBase} base` })),
                ]}
              />
            ) : null}
            <Field
              variant="number"
              label="Cantidad"
              value={line.quantity}
              selectOnFocus
              onChange={(e) => setLine(index, { quantity: e.target.value })}
            />
            <Field
              variant="number"
              label="Costo unitario"
              prefix="$"
              value={line.unitCost}
              selectOnFocus
              onChange={(e) => setLine(index, { unitCost: e.target.value })}
            />
            {form.lines.length > 1 ? (
              <Button
                variant="ghost"
                size="sm"
                aria-label={`Quitar producto ${index + 1}`}
                onClick={() => setForm((f) => ({ ...f, lines: f.lines.filter((_, i) => i !== index) }))}
              >
                Quitar
              </Button>
            ) : null}
          </fieldset>
        );
      })}
      <Button variant="secondary" size="sm" onClick={() => setForm((f) => ({ ...f, lines: [...f.lines, EMPTY_LINE] }))}>
        Agregar producto
      </Button>
      <Field
        variant="textarea"
        label="Notas"
        value={form.note}
        maxLength={4000}
        onChange={(e) => setForm({ ...form, note: e.target.value })}
      />
    </FormDialog>
  );
}
