// "Nueva promoción" / "Editar promoción": information, type and benefit, the
// products included, and conditions, validity and combination.
import { useState } from "react";
import { serviceErrorText } from "../../core/actions/errorText";
import { useActionGuard } from "../../core/actions/useActionGuard";
import type { PriceTargetType, PriceTermStatus, Promotion, PromotionInput } from "../../core/records/promotions";
import type { PromotionType } from "../../core/records/sales";
import { Button, Field, FormDialog, Select, Tabs } from "../../kit";
import {
  canSavePromotion,
  formFromPromotion,
  newPromotionForm,
  promotionBody,
  promotionProblems,
  STATUS_LABELS,
  TARGET_LABELS,
  toggleTarget,
  TYPE_LABELS,
  type PromotionForm,
} from "./promotionForm";
import { fieldBinder } from "./formFields";
import type { TargetOptions } from "./promotionsLoad";

export interface PromotionDialogProps {
  promotion: Promotion | null;
  options: TargetOptions | null;
  onSave: (input: PromotionInput) => Promise<void>;
  onClose: () => void;
}

const TYPES = Object.keys(TYPE_LABELS) as PromotionType[];
const TARGET_TYPES = Object.keys(TARGET_LABELS) as PriceTargetType[];

export function PromotionDialog({ promotion, options, onSave, onClose }: PromotionDialogProps) {
  const [form, setForm] = useState<PromotionForm>(() => (promotion ? formFromPromotion(promotion) : newPromotionForm()));
  const [error, setError] = useState<string | null>(null);
  const guard = useActionGuard();
  const set = <K extends keyof PromotionForm>(key: K, value: PromotionForm[K]) => setForm((f) => ({ ...f, [key]: value }));
  const bind = fieldBinder(form, (key, value) => set(key, value));

  const submit = () => {
    const body = promotionBody(form);
    const problems = promotionProblems(body);
    if (problems.length > 0) {
      setError(problems.join(" "));
      return;
    }
    setError(null);
    void guard.run(async () => {
      try {
        await onSave(body);
      } catch (reason) {
        setError(serviceErrorText(reason, "No fue posible guardar la promoción."));
      }
    });
  };

  const chosen = new Set(form.targets.map((t) => `${t.targetType}:${t.targetId}`));
  const tabs = TARGET_TYPES.map((type) => ({
    value: type,
    label: TARGET_LABELS[type],
    content: (
      <div className="vk-promo-targets" role="group" aria-label={TARGET_LABELS[type]}>
        {options === null ? (
          <p className="vk-promo-muted">Cargando opciones…</p>
        ) : (
          options[type].map((option) => (
            <label key={option.targetId} className="vk-promo-target">
              <input
                type="checkbox"
                checked={chosen.has(`${type}:${option.targetId}`)}
                onChange={() => set("targets", toggleTarget(form.targets, option))}
              />
              <span>{option.label}</span>
            </label>
          ))
        )}
      </div>
    ),
  }));

  return (
    <FormDialog
      title={promotion ? "Editar promoción" : "Nueva promoción"}
      description="Elige los productos, el descuento y las fechas. La oferta se aplica automáticamente al cobrar."
      submitLabel={guard.busy ? "Guardando…" : "Guardar promoción"}
      submitDisabled={!canSavePromotion(form)}
      onSubmit={submit}
      onCancel={onClose}
      busy={guard.busy}
      error={error}
      formClassName="vk-promo-form"
    >
      <fieldset className="vk-promo-section">
        <legend>1. Información</legend>
        <Field {...bind("name", "Nombre")} required maxLength={160} />
        <Select
          label="Estado"
          value={form.status}
          onChange={(e) => set("status", e.target.value as PriceTermStatus)}
          options={(Object.keys(STATUS_LABELS) as PriceTermStatus[]).map((s) => ({ value: s, label: STATUS_LABELS[s] }))}
        />
        <Field variant="textarea" {...bind("description", "Descripción")} maxLength={4000} />
      </fieldset>
      <fieldset className="vk-promo-section">
        <legend>2. Tipo y beneficio</legend>
        <div className="vk-promo-types" role="group" aria-label="Tipo de promoción">
          {TYPES.map((type) => (
            <Button
              key={type}
              type="button"
              variant={form.type === type ? "primary" : "secondary"}
              aria-pressed={form.type === type}
              onClick={() => set("type", type)}
            >
              {TYPE_LABELS[type]}
            </Button>
          ))}
        </div>
        {form.type === "percentage_discount" ? <Field {...bind("percentageOff", "Porcentaje de descuento", "decimal")} /> : null}
        {form.type === "fixed_discount" ? <Field {...bind("fixedAmount", "Importe de descuento", "decimal")} /> : null}
        {form.type === "quantity_price" ? (
          <>
            <Field {...bind("quantityRequired", "Cantidad del paquete", "numeric")} />
            <Field {...bind("quantityPrice", "Precio del paquete", "decimal")} />
          </>
        ) : null}
        {form.type === "buy_x_get_y" ? (
          <>
            <Field {...bind("buyQuantity", "Unidades que lleva", "numeric")} />
            <Field {...bind("payQuantity", "Unidades que paga", "numeric")} />
          </>
        ) : null}
      </fieldset>
      <fieldset className="vk-promo-section">
        <legend>3. Productos incluidos</legend>
        <Tabs items={tabs} label="Tipo de alcance" defaultValue="product" />
        <p className="vk-promo-muted">{form.targets.length} selección(es).</p>
      </fieldset>
      <fieldset className="vk-promo-section">
        <legend>4. Condiciones, vigencia y combinación</legend>
        <Field {...bind("minimumQuantity", "Cantidad mínima (opcional)", "decimal")} />
        <Field {...bind("minimumAmount", "Importe mínimo (opcional)", "decimal")} />
        <Field {...bind("startsLocal", "Inicio (opcional)")} type="datetime-local" />
        <Field {...bind("endsLocal", "Fin exclusivo (opcional)")} type="datetime-local" />
        <Field {...bind("priority", "Prioridad", "numeric")} />
        <label className="vk-promo-target">
          <input type="checkbox" checked={form.stackable} onChange={(e) => set("stackable", e.target.checked)} />
          <span>Acumulable con otras promociones</span>
        </label>
        <p className="vk-promo-muted">
          Se elige el mayor beneficio para el cliente; los empates se resuelven por prioridad e identificador. Los descuentos manuales
          autorizados se aplican después.
        </p>
      </fieldset>
    </FormDialog>
  );
}
