// "Ayuda y tutoriales": the built-in guides with their search, the service's news and the
// support tickets.
import { useEffect, useMemo, useState } from "react";
import { Sparkles } from "lucide-react";
import type { ShellApiClient } from "../../core/modules/contract";
import { clearRequestedGuide, onGuideRequested, requestedGuide } from "../../core/modules/helpLinks";
import { readHelpNews, readHelpTickets, type HelpNewsItem, type HelpTicket } from "../../core/records/help";
import { useActionGuard } from "../../core/actions/useActionGuard";
import { Button, EmptyState, Field, Select, Tabs } from "../../kit";
import { GUIDES, mayDoGuide, openLabel, parseGuideBody, searchGuides, shownGuide, type Guide } from "./guides";
import { supportProblems, ticketLine, TICKET_CATEGORIES, type SupportForm, type TicketCategory } from "./supportForm";
import "./help.css";

export type HelpClient = Pick<ShellApiClient, "listNews" | "listSupportTickets" | "createSupportTicket">;

export interface HelpScreenProps {
  apiClient: HelpClient;
  organizationId: string;
  permissions: readonly string[];
  /** Ids of the modules the user can open. */
  availableModules: readonly string[];
  onNavigate: (target: string) => void;
  /** Opens the assistant; without it the button is not shown. */
  onOpenAssistant?: () => void;
}

type Tab = "guides" | "news" | "support";

const EMPTY_FORM: SupportForm = { subject: "", category: "technical", message: "" };
const publishedDate = (iso: string | null) => (iso ? new Date(iso).toLocaleDateString("es-MX", { dateStyle: "long" }) : "");

export function HelpScreen({ apiClient, organizationId, permissions, availableModules, onNavigate, onOpenAssistant }: HelpScreenProps) {
  const [tab, setTab] = useState<Tab>("guides");
  const [search, setSearch] = useState("");
  // Read without clearing, so the initializer stays pure; the effect below clears it once shown.
  const [chosen, setChosen] = useState<string | null>(requestedGuide);
  const [news, setNews] = useState<HelpNewsItem[]>([]);
  const [tickets, setTickets] = useState<HelpTicket[]>([]);
  const [status, setStatus] = useState<string | null>(null);
  const [form, setForm] = useState<SupportForm>(EMPTY_FORM);
  const [tried, setTried] = useState(false);
  const guard = useActionGuard();

  // A guide asked for by the assistant while this screen is on view shows afresh.
  useEffect(() => {
    clearRequestedGuide();
    return onGuideRequested((id) => {
      clearRequestedGuide();
      setTab("guides");
      setSearch("");
      setChosen(id);
    });
  }, []);

  useEffect(() => {
    let live = true;
    apiClient.listNews(organizationId).then(
      (value) => live && setNews(readHelpNews(value)),
      () => live && setStatus("No fue posible cargar las novedades."),
    );
    apiClient.listSupportTickets(organizationId).then(
      (value) => live && setTickets(readHelpTickets(value)),
      () => undefined,
    );
    return () => {
      live = false;
    };
  }, [apiClient, organizationId]);

  const available = useMemo(() => new Set(availableModules), [availableModules]);
  const granted = useMemo(() => new Set(permissions), [permissions]);
  const listed = useMemo(() => searchGuides(GUIDES, search, available), [search, available]);
  const guide = shownGuide(listed, chosen);
  const problems = supportProblems(form);

  const send = () => {
    setTried(true);
    if (problems.subject || problems.message) return;
    void guard.run(async () => {
      try {
        await apiClient.createSupportTicket(organizationId, { subject: form.subject, category: form.category, message: form.message });
        setTickets(readHelpTickets(await apiClient.listSupportTickets(organizationId).catch(() => [])));
        setForm((f) => ({ ...f, subject: "", message: "" }));
        setTried(false);
        setStatus("Ticket enviado. Puedes consultar su estado aquí.");
      } catch {
        setStatus("No fue posible enviar el ticket. Inténtalo de nuevo.");
      }
    });
  };

  const guidesTab = (
    <div className="vk-help__guides">
      <div className="vk-help__list">
        <Field
          label="Buscar guía"
          placeholder="Fotos, tallas, caja, cita, webhook…"
          value={search}
          onChange={(e) => setSearch(e.target.value)}
          type="search"
        />
        {listed.length === 0 ? (
          <p className="vk-help__muted">No hay guías para esa búsqueda.</p>
        ) : (
          <ul className="vk-help__guide-list" aria-label="Guías">
            {listed.map((g) => (
              <li key={g.id}>
                <button
                  type="button"
                  className="vk-help__guide-item"
                  aria-current={g.id === guide?.id ? "true" : undefined}
                  onClick={() => setChosen(g.id)}
                >
                  <span className="vk-help__guide-section">{g.section}</span>
                  <span className="vk-help__guide-title">{g.title}</span>
                </button>
              </li>
            ))}
          </ul>
        )}
      </div>
      {guide ? <GuideView guide={guide} granted={granted} available={available} onNavigate={onNavigate} /> : null}
    </div>
  );

  const newsTab =
    news.length === 0 ? (
      <EmptyState title="Novedades" headingLevel={3}>
        Por ahora no hay novedades publicadas.
      </EmptyState>
    ) : (
      <ul className="vk-help__news">
        {news.map((n) => (
          <li key={n.id} className="vk-help__news-item">
            <h3>{n.title}</h3>
            <p className="vk-help__muted">{publishedDate(n.publishedAt)}</p>
            <p className="vk-help__summary">{n.summary}</p>
            <p>{n.content}</p>
          </li>
        ))}
      </ul>
    );

  const supportTab = (
    <div className="vk-help__support">
      <form
        className="vk-help__form"
        onSubmit={(e) => {
          e.preventDefault();
          send();
        }}
      >
        <Field
          label="Asunto"
          required
          value={form.subject}
          maxLength={180}
          onChange={(e) => setForm({ ...form, subject: e.target.value })}
          error={tried ? problems.subject : undefined}
        />
        <Select
          label="Categoría"
          value={form.category}
          options={TICKET_CATEGORIES}
          onChange={(e) => setForm({ ...form, category: e.target.value as TicketCategory })}
        />
        <Field
          variant="textarea"
          label="Descripción"
          required
          rows={5}
          value={form.message}
          onChange={(e) => setForm({ ...form, message: e.target.value })}
          error={tried ? problems.message : undefined}
        />
        <Button type="submit" variant="primary" disabled={guard.busy} busy={guard.busy}>
          Enviar ticket
        </Button>
      </form>
      <section className="vk-help__tickets" aria-labelledby="vk-help-tickets">
        <h3 id="vk-help-tickets">Mis tickets</h3>
        {tickets.length === 0 ? (
          <p className="vk-help__muted">Aún no has enviado tickets.</p>
        ) : (
          <ul>
            {tickets.map((t) => (
              <li key={t.id}>{ticketLine(t)}</li>
            ))}
          </ul>
        )}
      </section>
    </div>
  );

  return (
    <div className="vk-screen vk-screen--stack vk-help">
      <header className="vk-help__header">
        <div>
          <p className="vk-help__eyebrow">Guías de VESKAR</p>
          <h1 className="vk-help__title">Ayuda y tutoriales</h1>
          <p className="vk-help__muted">Busca una tarea o consulta las guías vigentes.</p>
        </div>
        {onOpenAssistant ? (
          <Button variant="secondary" icon={<Sparkles />} onClick={onOpenAssistant}>
            Pregúntale a VESKAR AI
          </Button>
        ) : null}
      </header>
      {status ? (
        <p className="vk-help__status" role="status">
          {status}
        </p>
      ) : null}
      <Tabs
        label="Secciones de ayuda"
        value={tab}
        onValueChange={(value) => setTab(value as Tab)}
        items={[
          { value: "guides", label: "Guías", content: guidesTab },
          { value: "news", label: news.length > 0 ? `Novedades (${news.length})` : "Novedades", content: newsTab },
          { value: "support", label: "Contactar soporte", content: supportTab },
        ]}
      />
    </div>
  );
}

function GuideView({
  guide,
  granted,
  available,
  onNavigate,
}: {
  guide: Guide;
  granted: ReadonlySet<string>;
  available: ReadonlySet<string>;
  onNavigate: (target: string) => void;
}) {
  const allowed = mayDoGuide(guide, granted);
  const body = parseGuideBody(guide.body);
  return (
    <section className="vk-help__guide" aria-labelledby={`vk-guide-${guide.id}`}>
      <p className="vk-help__guide-section">{guide.section}</p>
      <h2 id={`vk-guide-${guide.id}`}>{guide.title}</h2>
      {allowed ? (
        <>
          <ol className="vk-help__steps">
            {body.steps.map((step, i) => (
              <li key={i}>{step}</li>
            ))}
          </ol>
          {body.notes.map((note, i) => (
            <p key={i} className="vk-help__note">
              {note}
            </p>
          ))}
          {available.has(guide.destination) ? (
            <Button variant="primary" onClick={() => onNavigate(guide.destination)}>
              {openLabel(guide)}
            </Button>
          ) : null}
        </>
      ) : (
        <p className="vk-help__muted">Necesitas que un administrador realice esta acción.</p>
      )}
    </section>
  );
}
