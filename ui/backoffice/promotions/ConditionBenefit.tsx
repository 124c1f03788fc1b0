// The benefit parts of the advanced-condition dialog: the threshold steps of
// a price-list rule, the discount's minimum and value, and the price-coverage
// block that says which products lack a price in a chosen list.
import type { PriceList } from "../../core/records/masterData";
import { AlertLine, Button, Field, Select } from "../../kit";
import type { Coverage } from "./conditionCoverage";
import { discountProblem, firstWholesaleList, minimumProblem, type ConditionAction, type ConditionForm } from "./conditionForm";
import type { fieldBinder } from "./formFields";

export function PriceListSteps({
  form,
  canAddSteps,
  dispatch,
  activeLists,
  footer,
}: {
  form: ConditionForm;
  /** Steps are added to new rules only: an edited rule is one step. */
  canAddSteps: boolean;
  dispatch: (action: ConditionAction) => void;
  activeLists: PriceList[];
  footer: (listId: string) => string;
}) {
  const quantity = form.condition === "minimum_quantity";
  return (
    <fieldset className="vk-promo-section">
      <legend>Escalones de mayoreo</legend>
      <p className="vk-promo-muted">
        Cada escalón activa una lista de precios para toda la venta. Todos los productos vendidos deben tener precio en esa lista. Configura
        los precios desde Productos antes de guardar la regla.
      </p>
      <ol className="vk-condition__steps">
        {form.steps.map((step, index) => (
          <li key={index} aria-label={`Escalón ${index + 1}`}>
            <Field
              label={quantity ? "Cantidad mínima" : "Importe mínimo"}
              inputMode="decimal"
              value={step.threshold}
              onChange={(e) => dispatch({ type: "step", index, change: { threshold: e.target.value } })}
            />
            <Select
              label="Aplicar precio de la lista"
              value={step.priceListId}
              placeholder="Selecciona…"
              onChange={(e) => dispatch({ type: "step", index, change: { priceListId: e.target.value } })}
              options={activeLists.map((l) => ({ value: l.id, label: l.name }))}
            />
            <p className="vk-promo-muted">{footer(step.priceListId)}</p>
            {index > 0 ? (
              <Button size="sm" variant="ghost" onClick={() => dispatch({ type: "removeStep", index })}>
                Quitar escalón
              </Button>
            ) : null}
          </li>
        ))}
      </ol>
      {quantity && canAddSteps ? (
        <Button size="sm" variant="secondary" onClick={() => dispatch({ type: "addStep", priceListId: firstWholesaleList(activeLists) })}>
          + Agregar escalón
        </Button>
      ) : null}
    </fieldset>
  );
}

export function DiscountBenefit({
  form,
  dispatch,
  bind,
}: {
  form: ConditionForm;
  dispatch: (action: ConditionAction) => void;
  bind: ReturnType<typeof fieldBinder<ConditionForm>>;
}) {
  const percent = form.benefit === "percentage_discount";
  const quantity = form.condition === "minimum_quantity";
  return (
    <fieldset className="vk-promo-section">
      <legend>¿Qué descuento quieres dar?</legend>
      <Field
        label={quantity ? "Cantidad mínima" : "Compra mínima"}
        inputMode="decimal"
        value={form.steps[0]?.threshold ?? ""}
        error={minimumProblem(form) ?? undefined}
        onChange={(e) => dispatch({ type: "step", index: 0, change: { threshold: e.target.value } })}
      />
      <Field
        {...bind("discountValue", percent ? "Descuento (%)" : "Descuento ($)", "decimal")}
        error={discountProblem(form) ?? undefined}
      />
      {!percent ? (
        <p className="vk-promo-muted">
          Esta cantidad se descuenta una sola vez del total de los productos que participan en la promoción. Se limita al subtotal elegible
          para evitar un resultado negativo.
        </p>
      ) : null}
      <p className="vk-promo-muted">
        Se usa el precio de venta aplicable. No necesitas una lista de mayoreo. Sólo los productos elegibles cuentan para el mínimo.
      </p>
      <p className="vk-promo-muted">Se suman las cantidades capturadas de los productos elegibles, incluyendo sus colores y tallas.</p>
    </fieldset>
  );
}

export function CoverageBlock({ coverage }: { coverage: Coverage }) {
  if (coverage.failed)
    return <AlertLine tone="danger">No pudimos revisar los precios seleccionados. Cierra y vuelve a intentar.</AlertLine>;
  if (coverage.pending)
    return (
      <p className="vk-promo-muted" role="status">
        Revisando precios de los productos seleccionados…
      </p>
    );
  if (coverage.warnings.length === 0) return null;
  return (
    <AlertLine tone="warning">
      <strong>{`${coverage.targetsInNeed} productos necesitan atención`}</strong>
      <ul className="vk-condition__warnings">
        {coverage.warnings.slice(0, 3).map((w, i) => (
          <li key={i}>{`${w.label} — ${w.detail}`}</li>
        ))}
      </ul>
      {coverage.warnings.length > 3 ? <span>{`+ ${coverage.warnings.length - 3} productos más`}</span> : null}{" "}
      <span>Agrega estos precios en Productos y vuelve a intentarlo.</span>
    </AlertLine>
  );
}
