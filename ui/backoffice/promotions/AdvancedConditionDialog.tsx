// "Nueva condición avanzada" / "Editar condición avanzada": a minimum, the
// products that take part and the benefit (a price list per threshold step,
// or a discount). Used by "Mayoreo y precios" and by the product editor.
import { useCallback, useEffect, useMemo, useReducer, useRef, useState } from "react";
import { serviceErrorText } from "../../core/actions/errorText";
import { useActionGuard } from "../../core/actions/useActionGuard";
import type { ShellApiClient } from "../../core/modules/contract";
import type { Brand, Category, PriceList } from "../../core/records/masterData";
import { AlertLine, Button, Field, FormDialog, Select } from "../../kit";
import { CoverageBlock, DiscountBenefit, PriceListSteps } from "./ConditionBenefit";
import { coverageOf, coverageTargets, productsToRead, stepFooter } from "./conditionCoverage";
import {
  canSaveCondition,
  conditionReducer,
  conditionSummary,
  discountBody,
  initialConditionForm,
  nameLimit,
  repeatedStepProblem,
  ruleBase,
  submitLabel,
  wholesaleListCode,
  type Benefit,
  type ConditionForm,
  type ConditionPermissions,
  type ConditionType,
  type EditedCondition,
} from "./conditionForm";
import { fieldBinder } from "./formFields";
import type { TargetChoice } from "./promotionForm";
import { saveSteps, stepBodies, type SavedSteps } from "./ruleSteps";
import { TargetPicker } from "./TargetPicker";
import { useProductReads } from "./useProductReads";

export type ConditionApi = Pick<
  ShellApiClient,
  | "listPriceLists"
  | "listCategories"
  | "listBrands"
  | "listProducts"
  | "getProduct"
  | "createPriceList"
  | "createPromotion"
  | "updatePromotion"
  | "createAutomaticPriceRule"
  | "updateAutomaticPriceRule"
>;

export interface AdvancedConditionDialogProps {
  api: ConditionApi;
  organizationId: string;
  can: ConditionPermissions;
  edited: EditedCondition;
  /** The product the dialog was opened for (the product editor). */
  product?: TargetChoice | null;
  onSaved: () => void;
  onClose: () => void;
  /** A price list created in the dialog, for the caller's own lists. */
  onPriceListCreated?: (list: PriceList) => void;
}

type Reference = { lists: PriceList[]; categories: Category[]; brands: Brand[] };

const BENEFITS: { value: Benefit; label: string }[] = [
  { value: "price_list", label: "Precio especial mediante lista" },
  { value: "percentage_discount", label: "Descuento porcentual" },
  { value: "fixed_discount", label: "Descuento fijo sobre el total elegible" },
];

export function AdvancedConditionDialog(props: AdvancedConditionDialogProps) {
  const { api, organizationId, edited } = props;
  const product = props.product ?? null;
  const [reference, setReference] = useState<Reference | null>(null);
  const [loadFailed, setLoadFailed] = useState(false);

  useEffect(() => {
    let live = true;
    Promise.all([api.listPriceLists(organizationId), api.listCategories(organizationId), api.listBrands(organizationId)]).then(
      ([lists, categories, brands]) =>
        live &&
        setReference({
          lists,
          categories: categories.filter((c) => c.status === "active"),
          brands: brands.filter((b) => b.status === "active"),
        }),
      () => live && setLoadFailed(true),
    );
    return () => {
      live = false;
    };
  }, [api, organizationId]);

  const title = edited ? "Editar condición avanzada" : "Nueva condición avanzada";
  if (!reference)
    return (
      <FormDialog
        title={title}
        description="Elige un mínimo, los productos que participan y el beneficio."
        submitLabel="Guardar regla"
        submitDisabled
        onSubmit={() => undefined}
        onCancel={props.onClose}
        busy={false}
        error={null}
      >
        <p className="vk-promo-muted" role="status">
          {loadFailed ? "No pudimos cargar las listas. Cierra y vuelve a intentar." : "Cargando productos y listas…"}
        </p>
      </FormDialog>
    );
  return <ConditionEditor {...props} product={product} reference={reference} title={title} />;
}

function ConditionEditor(props: AdvancedConditionDialogProps & { product: TargetChoice | null; reference: Reference; title: string }) {
  const { api, organizationId, can, edited, product, title } = props;
  const [lists, setLists] = useState(props.reference.lists);
  const [form, dispatch] = useReducer(conditionReducer, undefined, () => initialConditionForm(edited, can, lists, product));
  const [error, setError] = useState<string | null>(null);
  const [newList, setNewList] = useState("");
  const [listError, setListError] = useState<string | null>(null);
  const saved = useRef<SavedSteps>(new Map());
  const guard = useActionGuard();
  const listGuard = useActionGuard();
  const { reads, read } = useProductReads(api, organizationId);
  const editedRule = edited?.kind === "rule" ? edited.rule : null;
  const editedDiscount = edited?.kind === "discount" ? edited.promotion : null;
  const [productOfVariant, setProductOfVariant] = useState<ReadonlyMap<string, string>>(
    () => new Map(Object.entries(editedRule?.targetProductIds ?? {})),
  );
  const onVariantProduct = useCallback(
    (variantId: string, productId: string) =>
      setProductOfVariant((current) => (current.get(variantId) === productId ? current : new Map(current).set(variantId, productId))),
    [],
  );

  const priceList = form.benefit === "price_list";
  const checked = useMemo(
    () => (priceList ? coverageTargets(form.targets, productOfVariant) : []),
    [priceList, form.targets, productOfVariant],
  );
  useEffect(() => {
    for (const id of productsToRead(checked, reads)) void read(id).catch(() => undefined);
  }, [checked, reads, read]);
  const coverage = coverageOf(
    checked,
    reads,
    form.steps.map((s) => s.priceListId),
    lists,
  );
  const gate = { coveragePending: coverage.pending, coverageBlocked: coverage.failed || coverage.warnings.length > 0 };
  const activeLists = lists.filter((l) => l.status === "active");
  const bind = fieldBinder(form, (key, value) => dispatch({ type: "set", change: { [key]: value } }));

  const submit = () => {
    const repeated = repeatedStepProblem(form);
    if (repeated) {
      setError(repeated);
      return;
    }
    setError(null);
    void guard.run(async () => {
      if (!priceList) {
        try {
          const body = discountBody(form, editedDiscount);
          if (editedDiscount) await api.updatePromotion(organizationId, editedDiscount.id, body);
          else await api.createPromotion(organizationId, body);
          props.onSaved();
        } catch (reason) {
          setError(serviceErrorText(reason, "No fue posible guardar la regla."));
        }
        return;
      }
      const outcome = await saveSteps(
        stepBodies(ruleBase(form, editedRule), form.steps),
        saved.current,
        {
          create: (body) => api.createAutomaticPriceRule(organizationId, body),
          update: (id, body) => api.updateAutomaticPriceRule(organizationId, id, body),
        },
        editedRule?.id ?? null,
        (reason) => serviceErrorText(reason, "No fue posible guardar la regla."),
      );
      saved.current = outcome.saved;
      if (outcome.error) setError(outcome.error);
      else props.onSaved();
    });
  };

  const createList = () =>
    void listGuard.run(async () => {
      setListError(null);
      try {
        const created = await api.createPriceList(organizationId, {
          code: wholesaleListCode(crypto.randomUUID()),
          name: newList.trim(),
          isDefault: false,
        });
        setLists((current) => [...current, created]);
        dispatch({ type: "listCreated", priceListId: created.id });
        setNewList("");
        props.onPriceListCreated?.(created);
      } catch (reason) {
        setListError(serviceErrorText(reason, "No fue posible crear la lista de precios."));
      }
    });

  const benefits = BENEFITS.filter((b) => (b.value === "price_list" ? can.manageRules && !editedDiscount : !editedRule));
  const limit = nameLimit(form);
  const fallbackLabel = (t: TargetChoice) => t.label || product?.label || "Producto seleccionado";
  const summary = conditionSummary(form, lists);

  return (
    <FormDialog
      title={title}
      description="Elige un mínimo, los productos que participan y el beneficio."
      submitLabel={submitLabel(guard.busy, edited !== null, form)}
      submitDisabled={!canSaveCondition(form, can, lists, gate)}
      onSubmit={submit}
      onCancel={props.onClose}
      busy={guard.busy}
      error={error}
      formClassName="vk-promo-form vk-condition"
      size="lg"
    >
      <fieldset className="vk-promo-section">
        <Field
          {...bind("name", "Nombre de la regla")}
          required
          placeholder="Mayoreo 4 piezas"
          maxLength={160}
          error={form.name.trim().length > limit ? `Con varios escalones el nombre admite hasta ${limit} caracteres.` : undefined}
        />
        <Select
          label="Aplicar cuando"
          value={form.condition}
          onChange={(e) => dispatch({ type: "set", change: { condition: e.target.value as ConditionType } })}
          options={[
            { value: "minimum_quantity", label: "Se alcance una cantidad mínima" },
            { value: "minimum_amount", label: "Se alcance un importe mínimo" },
          ]}
        />
        {can.manageDiscounts ? (
          <Select
            label="Tipo de beneficio"
            value={form.benefit}
            onChange={(e) => dispatch({ type: "benefit", benefit: e.target.value as Benefit })}
            options={benefits}
          />
        ) : null}
      </fieldset>

      <TargetPicker
        api={api}
        organizationId={organizationId}
        categories={props.reference.categories}
        brands={props.reference.brands}
        targets={form.targets}
        dispatch={dispatch}
        readProduct={read}
        onVariantProduct={onVariantProduct}
        fallbackLabel={fallbackLabel}
        disabled={guard.busy}
      />

      {priceList ? (
        <PriceListSteps
          form={form}
          canAddSteps={edited === null}
          dispatch={dispatch}
          activeLists={activeLists}
          footer={(listId) => stepFooter(checked, form.targets.length, reads, listId)}
        />
      ) : (
        <DiscountBenefit form={form} dispatch={dispatch} bind={bind} />
      )}

      {priceList && can.manageLists ? (
        <div className="vk-condition__new-list">
          <Field
            label="Nueva lista de mayoreo"
            placeholder="Mayoreo"
            maxLength={100}
            value={newList}
            onChange={(e) => setNewList(e.target.value)}
            onKeyDown={(e) => {
              // Enter creates the list, not the rule.
              if (e.key !== "Enter") return;
              e.preventDefault();
              if (newList.trim() !== "") createList();
            }}
          />
          <Button size="sm" variant="secondary" busy={listGuard.busy} disabled={newList.trim() === ""} onClick={createList}>
            Crear lista
          </Button>
          {listError ? <AlertLine tone="danger">{listError}</AlertLine> : null}
        </div>
      ) : null}

      {priceList ? <CoverageBlock coverage={coverage} /> : null}

      <section className="vk-promo-section" aria-label="Resumen">
        <ul className="vk-condition__summary">
          {summary.map((line) => (
            <li key={line}>{line}</li>
          ))}
        </ul>
        {!priceList ? (
          <p className="vk-promo-muted">
            {editedDiscount?.stackable
              ? "Esta condición conserva su configuración acumulable con otras promociones."
              : "No se acumula con otras promociones automáticas: se elige el mayor beneficio; en empate, el orden mayor."}
          </p>
        ) : null}
        <p className="vk-promo-muted">
          {"Vigencia: "}
          {editedDiscount?.startsAt || editedDiscount?.endsAt ? "Conserva las fechas configuradas en Ofertas." : "Siempre."}
        </p>
      </section>

      {priceList ? (
        <details className="vk-disclosure">
          <summary>Opciones avanzadas</summary>
          <div className="vk-disclosure__body">
            <Select
              label="Cómo contar las piezas"
              value={form.quantityMode}
              onChange={(e) => dispatch({ type: "set", change: { quantityMode: e.target.value as ConditionForm["quantityMode"] } })}
              options={[
                { value: "entered", label: "Piezas capturadas en la venta" },
                { value: "base", label: "Unidades base del producto" },
              ]}
            />
            <Field {...bind("priority", "Orden frente a otras reglas", "numeric")} />
            <p className="vk-promo-muted">
              Cuando coinciden varias reglas, el servidor prefiere el orden mayor y después la cantidad mínima mayor.
            </p>
          </div>
        </details>
      ) : null}
    </FormDialog>
  );
}
