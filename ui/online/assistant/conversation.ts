// The drawer's conversation as plain data: asking, retrying under the same request, the
// failure markers, stored conversations and the history list.
import { ApiClientError } from "../../core/api/errors";
import type { ConversationSummary, GuideSource, HistoricalProposal, StoredMessage } from "../../core/records/help";

/** What a question is sent with; a retry sends the same one, so the service answers it once. */
export interface AskRequest {
  clientMessageId: string;
  conversationId?: string;
}

export interface AnswerData {
  route: string;
  answer: string;
  sources: GuideSource[];
  historicalProposal: HistoricalProposal | null;
}

export type ChatMessage =
  | { role: "user"; text: string; request: AskRequest }
  | { role: "assistant"; text: string; answer: AnswerData }
  | { role: "assistant"; text: string; retry: string; request: AskRequest };

export type FailureMarker = Extract<ChatMessage, { retry: string }>;

export const isFailure = (m: ChatMessage | undefined): m is FailureMarker => m !== undefined && "retry" in m;
export const lastIsFailure = (messages: readonly ChatMessage[]) => isFailure(messages[messages.length - 1]);

export const note = (text: string): ChatMessage => ({
  role: "assistant",
  text,
  answer: { route: "GENERAL", answer: text, sources: [], historicalProposal: null },
});

export function composerHint(messages: readonly ChatMessage[]): string {
  return lastIsFailure(messages)
    ? "Reintenta tu consulta o inicia una nueva conversación para continuar."
    : "Enter para enviar · Shift+Enter para otra línea";
}

export interface AskPlan {
  question: string;
  request: AskRequest;
  messages: ChatMessage[];
  retry: boolean;
}

/** A new question: nothing while busy, empty, or while the last message is a failure marker. */
export function planQuestion(
  messages: readonly ChatMessage[],
  composer: string,
  busy: boolean,
  conversationId: string | null,
  newId: () => string,
): AskPlan | null {
  const question = composer.trim();
  if (!question || busy || lastIsFailure(messages)) return null;
  const request: AskRequest = conversationId ? { clientMessageId: newId(), conversationId } : { clientMessageId: newId() };
  return { question, request, messages: [...messages, { role: "user", text: question, request }], retry: false };
}

/** A retry of the failure marker at `index`: its request again, the marker and everything after it gone. */
export function planRetry(messages: readonly ChatMessage[], index: number, busy: boolean): AskPlan | null {
  const marker = messages[index];
  if (busy || !isFailure(marker)) return null;
  return { question: marker.retry, request: marker.request, messages: messages.slice(0, index), retry: true };
}

export const failureMarker = (text: string, question: string, request: AskRequest): ChatMessage => ({
  role: "assistant",
  text,
  retry: question,
  request,
});

export function assistantErrorText(reason: unknown): string {
  if (reason instanceof ApiClientError) {
    if (reason.code === "ai_not_configured")
      return "VESKAR AI aún no está configurado en este entorno. Pide al administrador que lo habilite.";
    if (reason.status === 503) return "VESKAR AI no está disponible temporalmente.";
    if (reason.status === 401 || reason.status === 403) return "No tienes acceso a esta consulta. Revisa tu sesión o permisos.";
  }
  return "No pude completar la consulta. Intenta de nuevo.";
}

/** Stored messages as the drawer shows them; a failed question is followed by a marker that can be retried. */
export function fromStored(stored: readonly StoredMessage[], conversationId: string, newId: () => string): ChatMessage[] {
  const out: ChatMessage[] = [];
  for (const m of stored) {
    if (m.role === "user") {
      const request: AskRequest = { clientMessageId: m.clientMessageId ?? newId(), conversationId };
      out.push({ role: "user", text: m.content, request });
      if (m.failed) out.push(failureMarker("Esta consulta no se completó.", m.content, request));
    } else {
      out.push({
        role: "assistant",
        text: m.content,
        answer: { route: m.route || "GENERAL", answer: m.content, sources: m.sources, historicalProposal: m.proposal },
      });
    }
  }
  return out;
}

/** "Ayuda · <section> · <title>". */
export const sourceLabel = (s: GuideSource) => `Ayuda · ${s.section} · ${s.title}`;

/** The proposal line of an answer that once carried a draft. */
export function proposalText(p: HistoricalProposal, now: number): string {
  const lead = p.expiresAt !== null && p.expiresAt <= now ? "Propuesta vencida" : "Producto propuesto · referencia histórica";
  return `${lead}: ${p.name}. Prepara una nueva propuesta para crear el producto.`;
}

// Calendar day of an instant in a time zone, as a day count (for comparing days).
function dayNumber(instant: number, timeZone: string): number {
  const parts = new Intl.DateTimeFormat("en-CA", { timeZone, year: "numeric", month: "2-digit", day: "2-digit" }).formatToParts(instant);
  const get = (type: string) => Number(parts.find((p) => p.type === type)?.value);
  return Math.round(Date.UTC(get("year"), get("month") - 1, get("day")) / 86_400_000);
}

export type HistoryGroup = { label: "Hoy" | "Ayer" | "Esta semana" | "Anteriores"; items: ConversationSummary[] };

/** Conversations under "Hoy", "Ayer", "Esta semana" and "Anteriores" by calendar day in the organization's zone. */
export function groupConversations(list: readonly ConversationSummary[], now: number, timeZone: string | null): HistoryGroup[] {
  const zone = timeZone || "America/Mexico_City";
  const today = dayNumber(now, zone);
  const groups: HistoryGroup[] = [
    { label: "Hoy", items: [] },
    { label: "Ayer", items: [] },
    { label: "Esta semana", items: [] },
    { label: "Anteriores", items: [] },
  ];
  for (const c of list) {
    const at = Date.parse(c.updatedAt);
    const ago = Number.isNaN(at) ? Infinity : today - dayNumber(at, zone);
    groups[ago <= 0 ? 0 : ago === 1 ? 1 : ago < 7 ? 2 : 3]!.items.push(c);
  }
  return groups.filter((g) => g.items.length > 0);
}

/** The next page appended, without conversations already listed. */
export function appendConversations(list: readonly ConversationSummary[], page: readonly ConversationSummary[]): ConversationSummary[] {
  const seen = new Set(list.map((c) => c.id));
  return [...list, ...page.filter((c) => !seen.has(c.id))];
}
