// "Ofertas": the organization's automatic offers with their filters, the
// status switches and the promotion dialog. Stale list replies are dropped.
import { useCallback, useEffect, useState } from "react";
import { serviceErrorText } from "../../core/actions/errorText";
import { useActionGuard } from "../../core/actions/useActionGuard";
import type { PriceTermStatus, Promotion, PromotionInput } from "../../core/records/promotions";
import { useLatestRequest } from "../../core/requests/latestOnly";
import { AlertLine, Badge, Button, Card, EmptyState, Field, Select } from "../../kit";
import { STATUS_LABELS, TYPE_LABELS, validityText, withStatus } from "./promotionForm";
import { PromotionDialog } from "./PromotionDialog";
import {
  loadPromotions,
  loadTargetOptions,
  NO_FILTERS,
  type PromotionFilters,
  type PromotionsApi,
  type TargetOptions,
} from "./promotionsLoad";
import "./promotions.css";

export interface PromotionsScreenProps {
  api: PromotionsApi;
  organizationId: string;
  canManage: boolean;
}

type Editing = { promotion: Promotion | null } | null;

const STATUS_TONE = { active: "success", inactive: "neutral", archived: "neutral" } as const;

export function PromotionsScreen({ api, organizationId, canManage }: PromotionsScreenProps) {
  const [draft, setDraft] = useState<PromotionFilters>(NO_FILTERS);
  const [filters, setFilters] = useState<PromotionFilters>(NO_FILTERS);
  const [list, setList] = useState<Promotion[] | null>(null);
  const [loading, setLoading] = useState(true);
  const [error, setError] = useState<string | null>(null);
  const [tick, setTick] = useState(0);
  const [options, setOptions] = useState<TargetOptions | null>(null);
  const [editing, setEditing] = useState<Editing>(null);
  const latest = useLatestRequest<Promotion[]>();
  const guard = useActionGuard();

  useEffect(() => {
    setLoading(true);
    void latest(
      () => loadPromotions(api, organizationId, filters),
      (value) => {
        setList(value);
        setError(null);
        setLoading(false);
      },
      (reason) => {
        setError(serviceErrorText(reason, "No fue posible cargar promociones."));
        setLoading(false);
      },
    );
  }, [api, organizationId, filters, tick, latest]);

  useEffect(() => {
    let live = true;
    loadTargetOptions(api, organizationId).then(
      (value) => live && setOptions(value),
      () => live && setOptions({ product: [], variant: [], category: [], brand: [] }),
    );
    return () => {
      live = false;
    };
  }, [api, organizationId]);

  const reload = useCallback(() => setTick((t) => t + 1), []);

  const changeStatus = (p: Promotion, status: PriceTermStatus) =>
    void guard.run(async () => {
      try {
        await api.updatePromotion(organizationId, p.id, withStatus(p, status));
        reload();
      } catch {
        setError("No fue posible cambiar el estado.");
      }
    });

  const save = async (input: PromotionInput) => {
    if (editing?.promotion) await api.updatePromotion(organizationId, editing.promotion.id, input);
    else await api.createPromotion(organizationId, input);
    setEditing(null);
    reload();
  };

  return (
    <section className="vk-promos" aria-labelledby="promos-title">
      <header className="vk-promos__header">
        <div>
          <h1 id="promos-title">Ofertas</h1>
          <p className="vk-promo-muted">Crea descuentos y ofertas que se aplican automáticamente al vender.</p>
        </div>
        {canManage ? <Button onClick={() => setEditing({ promotion: null })}>Nueva promoción</Button> : null}
      </header>
      <form
        className="vk-promos__filters"
        onSubmit={(e) => {
          e.preventDefault();
          setFilters(draft);
        }}
      >
        <Field
          label="Buscar"
          labelHidden
          placeholder="Nombre de promoción"
          value={draft.search}
          onChange={(e) => setDraft({ ...draft, search: e.target.value })}
        />
        <Select
          label="Estado"
          labelHidden
          value={draft.status}
          onChange={(e) => setDraft({ ...draft, status: e.target.value })}
          options={[
            { value: "", label: "Todos los estados" },
            { value: "active", label: "Activas" },
            { value: "inactive", label: "Inactivas" },
            { value: "archived", label: "Archivadas" },
          ]}
        />
        <Select
          label="Tipo"
          labelHidden
          value={draft.type}
          onChange={(e) => setDraft({ ...draft, type: e.target.value })}
          options={[{ value: "", label: "Todos los tipos" }, ...Object.entries(TYPE_LABELS).map(([value, label]) => ({ value, label }))]}
        />
        <Button type="submit" variant="secondary">
          Filtrar
        </Button>
      </form>
      {error && list !== null ? (
        <AlertLine tone="danger" onDismiss={() => setError(null)}>
          {error}
        </AlertLine>
      ) : null}
      {list === null ? (
        loading ? (
          <p className="vk-promo-muted">Cargando ofertas…</p>
        ) : (
          <EmptyState title="Promociones no disponibles">{error ?? "No fue posible cargar promociones."}</EmptyState>
        )
      ) : list.length === 0 ? (
        <EmptyState title="No hay promociones">Crea una oferta para un producto, color o talla, categoría o marca.</EmptyState>
      ) : (
        <ul className="vk-promos__list" aria-label="Promociones">
          {list.map((p) => (
            <li key={p.id}>
              <Card className="vk-promo-card">
                <div className="vk-promo-card__badges">
                  <Badge tone={STATUS_TONE[p.status]}>{STATUS_LABELS[p.status]}</Badge>
                  <Badge tone="info">{TYPE_LABELS[p.type]}</Badge>
                  {p.stackable ? <Badge>Acumulable</Badge> : null}
                </div>
                <h2 className="vk-promo-card__name">{p.name}</h2>
                <p>{p.explanation}</p>
                <dl className="vk-promo-card__facts">
                  <dt>Productos incluidos</dt>
                  <dd>{p.targets.map((t) => t.targetName).join(", ")}</dd>
                  <dt>Vigencia</dt>
                  <dd>{validityText(p)}</dd>
                  <dt>Prioridad</dt>
                  <dd>{p.priority}</dd>
                </dl>
                {canManage ? (
                  <div className="vk-promo-card__actions">
                    <Button variant="secondary" size="sm" aria-label={`Editar ${p.name}`} onClick={() => setEditing({ promotion: p })}>
                      Editar
                    </Button>
                    {p.status !== "archived" ? (
                      <>
                        <Button
                          variant="secondary"
                          size="sm"
                          disabled={guard.busy}
                          aria-label={`${p.status === "active" ? "Desactivar" : "Activar"} ${p.name}`}
                          onClick={() => changeStatus(p, p.status === "active" ? "inactive" : "active")}
                        >
                          {p.status === "active" ? "Desactivar" : "Activar"}
                        </Button>
                        <Button
                          variant="ghost"
                          size="sm"
                          disabled={guard.busy}
                          aria-label={`Archivar ${p.name}`}
                          onClick={() => changeStatus(p, "archived")}
                        >
                          Archivar
                        </Button>
                      </>
                    ) : null}
                  </div>
                ) : null}
              </Card>
            </li>
          ))}
        </ul>
      )}
      {editing ? <PromotionDialog promotion={editing.promotion} options={options} onSave={save} onClose={() => setEditing(null)} /> : null}
    </section>
  );
}
