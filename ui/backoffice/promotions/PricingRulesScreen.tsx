// "Mayoreo y precios": each product's wholesale price and the advanced
// conditions (automatic price rules and discounts with a minimum), created
// and edited in the advanced-condition dialog. Stale list replies are dropped.
import { useCallback, useEffect, useState } from "react";
import { serviceErrorText } from "../../core/actions/errorText";
import type { Promotion } from "../../core/records/promotions";
import { useLatestRequest } from "../../core/requests/latestOnly";
import { AlertLine, Badge, Button, Card, EmptyState, Field } from "../../kit";
import { AdvancedConditionDialog, type ConditionApi } from "./AdvancedConditionDialog";
import type { pricingCapabilities } from "./capabilities";
import { discountLine, loadConditions, ruleLine, type ConditionListApi, type Conditions } from "./conditionList";
import type { EditedCondition } from "./conditionForm";
import { STATUS_LABELS } from "./promotionForm";
import { WholesaleTable, type WholesaleApi } from "./WholesaleTable";
import "./promotions.css";

export type PricingApi = ConditionApi & ConditionListApi & WholesaleApi;

export interface PricingRulesScreenProps {
  api: PricingApi;
  organizationId: string;
  can: ReturnType<typeof pricingCapabilities>;
  onNavigate: (target: string) => void;
}

const STATUS_TONE = { active: "success", inactive: "neutral", archived: "neutral" } as const;
const targetsOf = (p: { targets: { targetName: string }[] }) => p.targets.map((t) => t.targetName).join(", ");

export function PricingRulesScreen({ api, organizationId, can, onNavigate }: PricingRulesScreenProps) {
  const [typed, setTyped] = useState("");
  const [search, setSearch] = useState("");
  const [tick, setTick] = useState(0);
  const [conditions, setConditions] = useState<Conditions | null>(null);
  const [loading, setLoading] = useState(true);
  const [error, setError] = useState<string | null>(null);
  const [editing, setEditing] = useState<{ edited: EditedCondition } | null>(null);
  const latest = useLatestRequest<Conditions>();
  const reload = useCallback(() => setTick((t) => t + 1), []);

  useEffect(() => {
    setLoading(true);
    void latest(
      () => loadConditions(api, organizationId, search, can.viewDiscounts),
      (value) => {
        setConditions(value);
        setError(null);
        setLoading(false);
      },
      (reason) => {
        setError(serviceErrorText(reason, "No fue posible cargar las reglas."));
        setLoading(false);
      },
    );
  }, [api, organizationId, search, can.viewDiscounts, tick, latest]);

  const close = () => {
    setEditing(null);
    reload();
  };
  const editDiscount = (promotion: Promotion) => setEditing({ edited: { kind: "discount", promotion } });

  const list = conditions ? [...conditions.rules, ...conditions.discounts] : [];
  return (
    <section className="vk-promos" aria-labelledby="pricing-title">
      <header className="vk-promos__header">
        <div>
          <h1 id="pricing-title">Mayoreo y precios</h1>
          <p className="vk-promo-muted">Precios de mayoreo por producto y condiciones que cambian el precio de toda la venta.</p>
        </div>
      </header>

      <section className="vk-promos__conditions" aria-labelledby="conditions-title">
        <header className="vk-promos__header">
          <h2 id="conditions-title">Condiciones avanzadas</h2>
          <div className="vk-promo-card__actions">
            {can.openProducts ? (
              <Button variant="secondary" onClick={() => onNavigate("products")}>
                Configurar por producto
              </Button>
            ) : null}
            {can.manageRules || can.manageDiscounts ? (
              <Button onClick={() => setEditing({ edited: null })}>Nueva condición avanzada</Button>
            ) : null}
          </div>
        </header>
        <form
          className="vk-promos__filters"
          onSubmit={(e) => {
            e.preventDefault();
            setSearch(typed);
          }}
        >
          <Field
            label="Buscar condición"
            labelHidden
            placeholder="Nombre de la regla"
            value={typed}
            onChange={(e) => setTyped(e.target.value)}
          />
          <Button type="submit" variant="secondary">
            Buscar
          </Button>
        </form>
        {error && conditions ? <AlertLine tone="danger">{error}</AlertLine> : null}
        {conditions === null ? (
          loading ? (
            <p className="vk-promo-muted" role="status">
              Cargando condiciones…
            </p>
          ) : (
            <EmptyState
              title="Precios no disponibles"
              action={
                <Button variant="secondary" onClick={reload}>
                  Reintentar
                </Button>
              }
            >
              No pudimos cargar los precios. Revisa tu conexión e intenta de nuevo.
            </EmptyState>
          )
        ) : list.length === 0 ? (
          <EmptyState title="Sin condiciones avanzadas">
            El mayoreo de cada producto se configura en Productos. Aquí aparecerán las condiciones avanzadas que crees.
          </EmptyState>
        ) : (
          <ul className="vk-promos__list" aria-label="Condiciones avanzadas">
            {conditions.rules.map((rule) => (
              <li key={rule.id}>
                <Card className="vk-promo-card">
                  <div className="vk-promo-card__badges">
                    <Badge tone={STATUS_TONE[rule.status]}>{STATUS_LABELS[rule.status]}</Badge>
                    <Badge tone="info">{rule.priceListName}</Badge>
                  </div>
                  <h3 className="vk-promo-card__name">{rule.name}</h3>
                  <p>{ruleLine(rule)}</p>
                  {can.manageRules ? (
                    <Button
                      variant="secondary"
                      size="sm"
                      aria-label={`Editar ${rule.name}`}
                      onClick={() => setEditing({ edited: { kind: "rule", rule } })}
                    >
                      Editar
                    </Button>
                  ) : null}
                </Card>
              </li>
            ))}
            {conditions.discounts.map((p) => (
              <li key={p.id}>
                <Card className="vk-promo-card">
                  <div className="vk-promo-card__badges">
                    <Badge tone={STATUS_TONE[p.status]}>{STATUS_LABELS[p.status]}</Badge>
                  </div>
                  <h3 className="vk-promo-card__name">{p.name}</h3>
                  <p>{discountLine(p)}</p>
                  <p className="vk-promo-muted">{targetsOf(p)}</p>
                  {can.manageDiscounts ? (
                    <Button variant="secondary" size="sm" aria-label={`Editar ${p.name}`} onClick={() => editDiscount(p)}>
                      Editar
                    </Button>
                  ) : null}
                </Card>
              </li>
            ))}
          </ul>
        )}
      </section>

      <WholesaleTable api={api} organizationId={organizationId} canManage={can.manageRules} />
      {editing ? (
        <AdvancedConditionDialog
          api={api}
          organizationId={organizationId}
          can={{ manageRules: can.manageRules, manageDiscounts: can.manageDiscounts, manageLists: can.managePriceLists }}
          edited={editing.edited}
          onSaved={close}
          onClose={close}
        />
      ) : null}
    </section>
  );
}
