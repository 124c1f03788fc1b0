// What the help screen and the assistant read from the help operations. These replies are
// not validated: the readers keep what has the expected shape and drop the rest.

const isObject = (v: unknown): v is Record<string, unknown> => typeof v === "object" && v !== null && !Array.isArray(v);
const text = (v: unknown): string => (typeof v === "string" ? v : "");
const optText = (v: unknown): string | null => (typeof v === "string" && v !== "" ? v : null);
const list = (v: unknown): unknown[] => (Array.isArray(v) ? v : []);

export interface HelpNewsItem {
  id: string;
  title: string;
  summary: string;
  content: string;
  publishedAt: string | null;
}

export const readHelpNews = (value: unknown): HelpNewsItem[] =>
  list(value)
    .filter(isObject)
    .map((n) => ({
      id: text(n.id),
      title: text(n.title),
      summary: text(n.summary),
      content: text(n.content),
      publishedAt: optText(n.publishedAt),
    }));

export interface HelpTicket {
  id: string;
  subject: string;
  status: string;
  resolution: string | null;
}

export const readHelpTickets = (value: unknown): HelpTicket[] =>
  list(value)
    .filter(isObject)
    .map((t) => ({ id: text(t.id), subject: text(t.subject), status: text(t.status), resolution: optText(t.resolution) }));

export interface GuideSource {
  id: string;
  section: string;
  title: string;
}

export interface HistoricalProposal {
  name: string;
  /** Milliseconds since the epoch. */
  expiresAt: number | null;
}

export interface ProductDraft {
  name: string;
  price: string;
  taxRate: string;
  taxIncluded: boolean;
  category: string | null;
  colors: string[];
  sizes: string[];
  quantityPerVariant: string | null;
  confirmationToken: string;
  expiresAt: number;
}

export interface AskReply {
  conversationId: string | null;
  route: string;
  answer: string;
  sources: GuideSource[];
  historicalProposal: HistoricalProposal | null;
  action: string | null;
  draft: ProductDraft | null;
}

const readSources = (v: unknown): GuideSource[] =>
  list(v)
    .filter(isObject)
    .map((s) => ({ id: text(s.id), section: text(s.section), title: text(s.title) }))
    .filter((s) => s.id !== "");

const millis = (v: unknown): number | null => {
  if (typeof v === "number" && Number.isFinite(v)) return v;
  if (typeof v === "string") {
    const parsed = Date.parse(v);
    return Number.isNaN(parsed) ? null : parsed;
  }
  return null;
};

const readProposal = (v: unknown): HistoricalProposal | null =>
  isObject(v) && text(v.name) ? { name: text(v.name), expiresAt: millis(v.expiresAt) } : null;

const strings = (v: unknown): string[] => list(v).filter((s): s is string => typeof s === "string");

export function readDraft(v: unknown): ProductDraft | null {
  if (!isObject(v) || !text(v.name) || !text(v.confirmationToken)) return null;
  return {
    name: text(v.name),
    price: text(v.price),
    taxRate: text(v.taxRate),
    taxIncluded: v.taxIncluded === true,
    category: optText(v.category),
    colors: strings(v.colors),
    sizes: strings(v.sizes),
    quantityPerVariant: optText(v.quantityPerVariant),
    confirmationToken: text(v.confirmationToken),
    expiresAt: millis(v.expiresAt) ?? 0,
  };
}

export function readAskReply(value: unknown): AskReply {
  const v = isObject(value) ? value : {};
  return {
    conversationId: optText(v.conversationId),
    route: text(v.route) || "GENERAL",
    answer: text(v.answer),
    sources: readSources(v.sources),
    historicalProposal: readProposal(v.historicalProposal),
    action: optText(v.action),
    draft: readDraft(v.draft),
  };
}

export interface ConversationSummary {
  id: string;
  title: string;
  updatedAt: string;
}

export interface ConversationList {
  conversations: ConversationSummary[];
  nextCursor: string | null;
}

export function readConversationList(value: unknown): ConversationList {
  const v = isObject(value) ? value : {};
  return {
    conversations: list(v.conversations)
      .filter(isObject)
      .map((c) => ({ id: text(c.id), title: text(c.title), updatedAt: text(c.updatedAt) }))
      .filter((c) => c.id !== ""),
    nextCursor: optText(v.nextCursor),
  };
}

export interface StoredMessage {
  role: "user" | "assistant";
  content: string;
  clientMessageId: string | null;
  failed: boolean;
  route: string;
  sources: GuideSource[];
  proposal: HistoricalProposal | null;
}

export interface StoredConversation {
  id: string;
  messages: StoredMessage[];
  nextCursor: string | null;
}

export function readConversation(value: unknown): StoredConversation {
  const v = isObject(value) ? value : {};
  const conversation = isObject(v.conversation) ? v.conversation : {};
  return {
    id: text(conversation.id),
    messages: list(v.messages)
      .filter(isObject)
      .map((m) => {
        const display = isObject(m.displayData) ? m.displayData : {};
        return {
          role: m.role === "user" ? ("user" as const) : ("assistant" as const),
          content: text(m.content),
          clientMessageId: optText(m.clientMessageId),
          failed: m.status === "failed",
          route: text(display.route) || "GENERAL",
          sources: readSources(display.sources),
          proposal: readProposal(display.proposal),
        };
      }),
    nextCursor: optText(v.nextCursor),
  };
}
