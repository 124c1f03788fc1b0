// "Aplicar a" of the advanced-condition dialog: the type of target, the
// debounced product search paged by the service's cursors, variants, categories
// and brands paged here 24 at a time, and the chosen targets as chips.
import { useEffect, useReducer, useState } from "react";
import type { Brand, Category } from "../../core/records/masterData";
import type { Product, ProductSummary } from "../../core/records/products";
import type { PriceTargetType } from "../../core/records/promotions";
import { currentCursor } from "../../core/requests/cursorPaging";
import { useLatestRequest } from "../../core/requests/latestOnly";
import { useDebouncedValue } from "../../core/requests/useDebouncedValue";
import type { ShellApiClient } from "../../core/modules/contract";
import { Button, EmptyState, Field, Pager, Select } from "../../kit";
import { ADVANCED_TARGET_LABELS, MAX_TARGETS, type ConditionAction } from "./conditionForm";
import {
  initialPaging,
  localPage,
  pagerView,
  pagingReducer,
  productOption,
  referenceOptions,
  serverPaged,
  variantOptions,
  type ConditionOption,
} from "./conditionOptions";
import type { TargetChoice } from "./promotionForm";

export interface TargetPickerProps {
  api: Pick<ShellApiClient, "listProducts">;
  organizationId: string;
  categories: Category[];
  brands: Brand[];
  targets: TargetChoice[];
  dispatch: (action: ConditionAction) => void;
  readProduct: (productId: string) => Promise<Product>;
  /** A variant option was chosen: the product behind it, for the price check. */
  onVariantProduct: (variantId: string, productId: string) => void;
  /** The name shown for a chosen target whose option is not on view. */
  fallbackLabel: (target: TargetChoice) => string;
  disabled: boolean;
}

type Search = { state: "idle" | "searching" | "failed"; rows: ProductSummary[]; variants: ConditionOption[] };

const TYPES = Object.keys(ADVANCED_TARGET_LABELS) as PriceTargetType[];

export function TargetPicker(props: TargetPickerProps) {
  const { api, organizationId, targets, dispatch } = props;
  const [paging, page] = useReducer(pagingReducer, undefined, () => initialPaging());
  const [retry, setRetry] = useState(0);
  const [search, setSearch] = useState<Search>({ state: "searching", rows: [], variants: [] });
  const latest = useLatestRequest<{ rows: ProductSummary[]; variants: ConditionOption[]; next: string | null }>();
  const cursor = currentCursor(paging.cursors);
  // What the service is asked for, settled 250 ms after the search or the page changes.
  const kind = paging.type === "variant" ? "variant" : paging.type === "product" ? "product" : "none";
  const wanted = useDebouncedValue(`${kind}\u001f${paging.search}\u001f${cursor ?? ""}`, 250);
  const { readProduct } = props;

  useEffect(() => {
    const [asked = "none", text = "", after = ""] = wanted.split("\u001f");
    if (asked === "none") return;
    setSearch((current) => ({ ...current, state: "searching" }));
    void latest(
      async () => {
        const reply = await api.listProducts(organizationId, {
          limit: 24,
          status: "active",
          search: text.trim() || undefined,
          cursor: after || undefined,
        });
        const variants =
          asked === "variant"
            ? (await Promise.all(reply.data.map((row) => readProduct(row.id).then(variantOptions, () => [])))).flat()
            : [];
        return { rows: reply.data, variants, next: reply.nextCursor ?? null };
      },
      (found) => {
        setSearch({ state: "idle", rows: found.rows, variants: found.variants });
        page({ type: "loaded", nextCursor: found.next });
      },
      () => setSearch({ state: "failed", rows: [], variants: [] }),
    );
  }, [api, organizationId, wanted, retry, latest, readProduct]);

  const all: ConditionOption[] =
    paging.type === "product"
      ? search.rows.map(productOption)
      : paging.type === "variant"
        ? search.variants
        : referenceOptions(paging.type, paging.type === "category" ? props.categories : props.brands);
  const local = paging.type === "product" ? { items: all, page: 1, pages: 1 } : localPage(all, paging.search, paging.local);
  const view = pagerView(paging, local.pages);
  const chosen = new Set(targets.map((t) => `${t.targetType}:${t.targetId}`));
  const isChosen = (o: ConditionOption) => chosen.has(`${o.targetType}:${o.targetId}`);
  const unchosen = local.items.filter((o) => !isChosen(o));
  const full = targets.length >= MAX_TARGETS;
  const labels = new Map(all.map((o) => [`${o.targetType}:${o.targetId}`, o.label]));

  const choose = (o: ConditionOption) => {
    if (o.targetType === "variant" && o.productId) props.onVariantProduct(o.targetId, o.productId);
    dispatch({ type: "toggleTarget", choice: { targetType: o.targetType, targetId: o.targetId, label: o.label } });
  };
  const chooseAll = () => {
    for (const o of unchosen) if (o.targetType === "variant" && o.productId) props.onVariantProduct(o.targetId, o.productId);
    dispatch({ type: "addTargets", choices: unchosen.map((o) => ({ targetType: o.targetType, targetId: o.targetId, label: o.label })) });
  };

  const waiting = serverPaged(paging.type) && search.state === "searching";
  return (
    <fieldset className="vk-promo-section" disabled={props.disabled}>
      <legend>Aplicar a</legend>
      <div className="vk-condition__search">
        <Select
          label="Tipo de producto"
          value={paging.type}
          onChange={(e) => page({ type: "type", targetType: e.target.value as PriceTargetType })}
          options={TYPES.map((t) => ({ value: t, label: ADVANCED_TARGET_LABELS[t] }))}
        />
        <Field
          label="Buscar"
          labelHidden
          type="search"
          placeholder="Buscar por nombre, código, SKU o código de barras…"
          value={paging.search}
          onChange={(e) => page({ type: "search", search: e.target.value })}
          // Enter in the search box searches (it already does as one types); it does not save the rule.
          onKeyDown={(e) => e.key === "Enter" && e.preventDefault()}
        />
      </div>
      {serverPaged(paging.type) && search.state === "failed" ? (
        <EmptyState title="No pudimos buscar productos">
          Revisa tu conexión y vuelve a intentar.{" "}
          <Button size="sm" variant="secondary" onClick={() => setRetry((n) => n + 1)}>
            Reintentar
          </Button>
        </EmptyState>
      ) : waiting ? (
        <p className="vk-promo-muted" role="status">
          Buscando productos…
        </p>
      ) : local.items.length === 0 ? (
        <p className="vk-promo-muted">No encontramos productos. Prueba otro nombre o código.</p>
      ) : (
        <ul className="vk-condition__options" aria-label="Resultados">
          {local.items.map((o) => (
            <li key={o.targetId}>
              <label className="vk-promo-target">
                <input type="checkbox" checked={isChosen(o)} disabled={!isChosen(o) && full} onChange={() => choose(o)} />
                <span>
                  {o.label}
                  {o.detail ? <small className="vk-promo-muted"> {o.detail}</small> : null}
                </span>
              </label>
            </li>
          ))}
        </ul>
      )}
      <div className="vk-condition__paging">
        <Button
          size="sm"
          variant="secondary"
          disabled={unchosen.length === 0 || targets.length + unchosen.length > MAX_TARGETS}
          onClick={chooseAll}
        >
          {`Seleccionar los ${unchosen.length} resultados de esta página`}
        </Button>
        <Pager
          page={1}
          pageLabel={view.label}
          canGoBack={view.canGoBack}
          canGoForward={view.canGoForward}
          busy={waiting}
          onPrevious={() => page({ type: "previous" })}
          onNext={() => page({ type: "next", localPages: local.pages })}
        />
      </div>
      <p className="vk-promo-muted">{`Productos seleccionados: ${targets.length}`}</p>
      <p className="vk-promo-muted">Puedes elegir hasta 500 productos por regla.</p>
      <ul className="vk-condition__chips" aria-label="Seleccionados">
        {targets.map((t) => {
          const label = labels.get(`${t.targetType}:${t.targetId}`) ?? props.fallbackLabel(t);
          return (
            <li key={`${t.targetType}:${t.targetId}`}>
              <Button
                size="sm"
                variant="ghost"
                aria-label={`Quitar ${label}`}
                onClick={() => dispatch({ type: "toggleTarget", choice: t })}
              >
                {`${label} ×`}
              </Button>
            </li>
          );
        })}
      </ul>
    </fieldset>
  );
}
