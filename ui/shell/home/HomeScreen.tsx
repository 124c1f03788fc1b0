// "Inicio": greets the user, guides a new business through its first steps,
// sums up today and points at what needs attention. Every read belongs to a
// load key (organization, branch, retries); replies for an older key are dropped.
import { useEffect, useState } from "react";
import { Button, Card } from "../../kit";
import { formatReportValue, type ValueFormat } from "../../core/format/reportValues";
import type { NavigationItem, ProfilePreset } from "../../core/records/businessProfile";
import type { HomeCapabilities } from "./capabilities";
import { facts as ask, openRegister, ordersToReceive, stockToReview, todaySummary, type HomeApi, type TodaySummary } from "./homeLoad";
import {
  attentionEntries,
  firstSteps,
  greeting,
  quietAttentionText,
  shortcuts,
  todayKpiKeys,
  type CashCheck,
  type Fact,
  type FirstUseFacts,
} from "./homeRules";
import "./home.css";

export interface HomeScreenProps {
  api: HomeApi;
  organizationId: string;
  branch: { id: string; name: string };
  profileKey: string;
  presets: readonly ProfilePreset[];
  navigation: readonly NavigationItem[];
  can: HomeCapabilities;
  onNavigate: (target: string) => void;
  /** The clock, for the greeting and the appointments window. */
  now?: () => Date;
}

type SummaryState = { state: "loading" } | { state: "failed" } | { state: "ready"; report: TodaySummary };

export function HomeScreen({
  api,
  organizationId,
  branch,
  profileKey,
  presets,
  navigation,
  can,
  onNavigate,
  now = () => new Date(),
}: HomeScreenProps) {
  const [retry, setRetry] = useState(0);
  const [facts, setFacts] = useState<FirstUseFacts | null>(null);
  const [summary, setSummary] = useState<SummaryState | null>(null);
  const [cash, setCash] = useState<CashCheck | null>(null);
  const [stock, setStock] = useState<Fact>(null);
  const [orders, setOrders] = useState<Fact>(null);

  useEffect(() => {
    let live = true;
    const apply =
      <T,>(set: (value: T) => void) =>
      (value: T) => {
        if (live) set(value);
      };
    setFacts(null);
    setStock(null);
    setOrders(null);
    const none = Promise.resolve<Fact>(null);
    const at = now();
    Promise.all([
      can.askProducts ? ask.products(api, organizationId) : none,
      can.stockChecks ? ask.stock(api, organizationId, branch.id) : none,
      can.askSales ? ask.sales(api, organizationId) : none,
      can.askServices ? ask.services(api, organizationId) : none,
      can.askServices ? ask.availability(api, organizationId, branch.id) : none,
      can.askAppointments ? ask.appointments(api, organizationId, branch.id, at) : none,
    ]).then(
      apply(([products, stock, sales, services, availability, appointments]) =>
        setFacts({ products, stock, sales, services, availability, appointments }),
      ),
    );
    if (can.summary) {
      setSummary({ state: "loading" });
      todaySummary(api, organizationId, branch.id).then(
        apply((report) => setSummary({ state: "ready", report })),
        apply(() => setSummary({ state: "failed" })),
      );
    } else setSummary(null);
    if (can.cashCheck) {
      setCash({ state: "pending" });
      openRegister(api, organizationId, branch.id).then(
        apply((register) => setCash({ state: "done", openRegister: register })),
        apply(() => setCash({ state: "failed" })),
      );
    } else setCash(null);
    if (can.stockChecks) stockToReview(api, organizationId, branch.id).then(apply(setStock));
    if (can.ordersCheck) ordersToReceive(api, organizationId, branch.id).then(apply(setOrders));
    return () => {
      live = false;
    };
    // The load key: organization, branch and the retry counter.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [organizationId, branch.id, retry]);

  const again = () => setRetry((count) => count + 1);
  const steps = facts ? firstSteps(facts, can) : [];
  const eyebrow = presets.find((preset) => preset.key === profileKey)?.label ?? "Tu negocio";
  const entries = attentionEntries(stock, orders, cash);
  const links = shortcuts(navigation, can.service);

  return (
    <div className="vk-screen vk-home">
      <header className="vk-heading-block">
        <p className="vk-heading-block__eyebrow">{eyebrow}</p>
        <h1 className="vk-heading-block__title">{`${greeting(now().getHours())} Sucursal ${branch.name}`}</h1>
      </header>

      <div className="vk-home__grid">
        {steps.length > 0 ? (
          <Card className="vk-home__steps" title="Empieza con VESKAR" description="Primeros pasos">
            <ol className="vk-home__step-list">
              {steps.map((step, index) => (
                <li key={step.label} className={step.done ? "vk-home__step vk-home__step--done" : "vk-home__step"}>
                  <span className="vk-home__step-mark" aria-hidden="true">
                    {step.done ? "✓" : index + 1}
                  </span>
                  {step.target ? (
                    <Button variant="ghost" disabled={step.done} onClick={() => step.target && onNavigate(step.target)}>
                      {step.label}
                    </Button>
                  ) : (
                    <span>{step.label}</span>
                  )}
                  {step.done ? <span className="vk-visually-hidden"> (hecho)</span> : null}
                </li>
              ))}
            </ol>
          </Card>
        ) : null}

        {summary && facts && steps.length === 0 ? (
          <Card
            className="vk-home__today"
            title="Hoy en tu sucursal"
            description="Resumen breve de la operación."
            actions={
              <Button variant="ghost" onClick={() => onNavigate("reports")}>
                Ver estadísticas
              </Button>
            }
          >
            <TodayFigures summary={summary} service={can.service} onRetry={again} />
          </Card>
        ) : null}

        {links.length > 0 ? (
          <Card className="vk-home__shortcuts" title="Accesos rápidos" description="Empieza por las tareas de tu negocio.">
            <div className="vk-home__shortcut-list">
              {links.map((link) => (
                <Button key={link.id} variant="secondary" onClick={() => onNavigate(link.id)}>
                  {link.label}
                </Button>
              ))}
            </div>
          </Card>
        ) : null}

        <Card className="vk-home__attention" title="Para revisar" description="Lo que puede requerir tu atención.">
          {entries.length > 0 ? (
            <ul className="vk-home__attention-list">
              {entries.map((entry) => (
                <li key={entry.title} className="vk-home__attention-item">
                  {entry.retry ? (
                    <p>
                      {entry.title}
                      <Button variant="ghost" size="sm" onClick={again}>
                        Reintentar
                      </Button>
                    </p>
                  ) : (
                    <button type="button" className="vk-home__attention-link" onClick={() => entry.target && onNavigate(entry.target)}>
                      <strong>{entry.title}</strong>
                      <span>{entry.text}</span>
                    </button>
                  )}
                </li>
              ))}
            </ul>
          ) : (
            <p className="vk-home__quiet">{quietAttentionText(cash)}</p>
          )}
        </Card>

        {summary ? (
          <Card
            className="vk-home__reports"
            title="Estadísticas"
            description="Consulta tendencias y detalles cuando los necesites."
            actions={
              <Button variant="ghost" onClick={() => onNavigate("reports")}>
                Estadísticas
              </Button>
            }
          />
        ) : null}
      </div>
    </div>
  );
}

function TodayFigures({ summary, service, onRetry }: { summary: SummaryState; service: boolean; onRetry: () => void }) {
  if (summary.state === "loading") return <p className="vk-home__quiet">Cargando resumen de hoy…</p>;
  if (summary.state === "failed")
    return (
      <p className="vk-home__quiet">
        No se pudo cargar el resumen.{" "}
        <Button variant="ghost" size="sm" onClick={onRetry}>
          Reintentar
        </Button>
      </p>
    );
  const { report } = summary;
  const shown = todayKpiKeys(service).flatMap((key) => report.kpis.filter((kpi) => kpi.key === key));
  return (
    <dl className="vk-home__figures">
      {shown.map((kpi) => (
        <div key={kpi.key} className="vk-home__figure">
          <dt>{kpi.label}</dt>
          <dd>{formatReportValue(kpi.value, kpi.format as ValueFormat, report.currency, report.period.timezone)}</dd>
        </div>
      ))}
    </dl>
  );
}
