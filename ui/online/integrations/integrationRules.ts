// Pure rules of the integrations tab: reading the service's records, names, labels and form checks.

export const EVENT_TYPES = [
  "product.updated",
  "product.published",
  "inventory.changed",
  "price.changed",
  "category.updated",
  "store.updated",
] as const;
export type EventType = (typeof EVENT_TYPES)[number];

export const EVENT_LABELS: Record<EventType, string> = {
  "product.updated": "Producto actualizado",
  "product.published": "Publicación de producto",
  "inventory.changed": "Inventario actualizado",
  "price.changed": "Precio actualizado",
  "category.updated": "Categoría actualizada",
  "store.updated": "Tienda actualizada",
};

export const SCOPES = ["catalog.read", "ai.read"] as const;
export type Scope = (typeof SCOPES)[number];
export const SCOPE_LABELS: Record<Scope, string> = { "catalog.read": "Leer catálogo", "ai.read": "Usar con IA" };

export type TokenKind = "web" | "ai" | "other";

export interface IntegrationToken {
  id: string;
  label: string;
  scopes: string[];
  createdAt: string | null;
  lastUsedAt: string | null;
  revokedAt: string | null;
}

export interface WebhookEndpoint {
  id: string;
  label: string;
  url: string;
  /** Null: all six. */
  eventTypes: string[] | null;
  enabled: boolean;
  lastSuccessAt: string | null;
  lastAttemptAt: string | null;
  lastError: string;
  pendingCount: number;
}

export interface WebhookDelivery {
  id: string;
  status: string;
  attempts: number;
  deliveredAt: string | null;
  nextAttemptAt: string | null;
  eventType: string | null;
  reason: string | null;
}

export interface WebhookAttempt {
  id: string;
  attemptedAt: string | null;
  httpStatus: number | null;
  error: string | null;
}

// The service's replies are read as given (they are not validated on arrival): a missing or
// mistyped member reads as empty rather than breaking the screen.
type Loose = Record<string, unknown>;
const obj = (value: unknown): Loose => (value !== null && typeof value === "object" ? (value as Loose) : {});
const text = (value: unknown): string => (typeof value === "string" ? value : "");
const textOrNull = (value: unknown): string | null => (typeof value === "string" && value !== "" ? value : null);
const num = (value: unknown): number => (typeof value === "number" && Number.isFinite(value) ? value : 0);
const strings = (value: unknown): string[] => (Array.isArray(value) ? value.filter((v): v is string => typeof v === "string") : []);
const list = (value: unknown): unknown[] => (Array.isArray(value) ? value : []);

export function readTokens(value: unknown): IntegrationToken[] {
  return list(value).map((raw) => {
    const t = obj(raw);
    return {
      id: text(t.id),
      label: text(t.label),
      scopes: strings(t.scopes),
      createdAt: textOrNull(t.createdAt),
      lastUsedAt: textOrNull(t.lastUsedAt),
      revokedAt: textOrNull(t.revokedAt),
    };
  });
}

export function readEndpoints(value: unknown): WebhookEndpoint[] {
  return list(value).map((raw) => {
    const e = obj(raw);
    return {
      id: text(e.id),
      label: text(e.label),
      url: text(e.url),
      eventTypes: Array.isArray(e.eventTypes) ? strings(e.eventTypes) : null,
      enabled: e.enabled === true,
      lastSuccessAt: textOrNull(e.lastSuccessAt),
      lastAttemptAt: textOrNull(e.lastAttemptAt),
      lastError: text(e.lastError),
      pendingCount: num(e.pendingCount),
    };
  });
}

export function readDeliveries(value: unknown): WebhookDelivery[] {
  return list(value).map((raw) => {
    const d = obj(raw);
    return {
      id: text(d.id),
      status: text(d.status),
      attempts: num(d.attempts),
      deliveredAt: textOrNull(d.deliveredAt),
      nextAttemptAt: textOrNull(d.nextAttemptAt),
      eventType: textOrNull(d.eventType),
      reason: textOrNull(d.reason),
    };
  });
}

export function readAttempts(value: unknown): WebhookAttempt[] {
  return list(value).map((raw) => {
    const a = obj(raw);
    return {
      id: text(a.id),
      attemptedAt: textOrNull(a.attemptedAt),
      httpStatus: typeof a.httpStatus === "number" ? a.httpStatus : null,
      error: textOrNull(a.error),
    };
  });
}

/** The one-time value of a creation or rotation reply (`token` or `secret`). */
export function oneTimeValueOf(reply: unknown, member: "token" | "secret"): string {
  return text(obj(reply)[member]);
}

/** The host name of a URL, or "" when the text is not a URL (never throws). */
export function hostOf(url: string): string {
  try {
    return new URL(url.trim()).hostname;
  } catch {
    return "";
  }
}

/** An endpoint's name: its label, else the host of its URL, else the URL as typed. */
export function endpointName(endpoint: Pick<WebhookEndpoint, "label" | "url">): string {
  const label = endpoint.label.trim();
  if (label) return label;
  return hostOf(endpoint.url) || endpoint.url;
}

/** The events an endpoint listens to: all six when it names none. */
export function endpointEvents(endpoint: Pick<WebhookEndpoint, "eventTypes">): EventType[] {
  if (endpoint.eventTypes === null || endpoint.eventTypes.length === 0) return [...EVENT_TYPES];
  return EVENT_TYPES.filter((type) => endpoint.eventTypes?.includes(type));
}

export function eventLabel(type: string): string {
  return (EVENT_LABELS as Record<string, string>)[type] ?? type;
}

export function scopeLabel(scope: string): string {
  return (SCOPE_LABELS as Record<string, string>)[scope] ?? scope;
}

/** The scopes a token form sends: its kind decides, `other` sends the ticked ones. */
export function scopesToSend(kind: TokenKind, picked: readonly string[]): string[] {
  if (kind === "web") return ["catalog.read"];
  if (kind === "ai") return ["ai.read"];
  return SCOPES.filter((scope) => picked.includes(scope));
}

/** The form kind that reproduces a token's scopes. */
export function kindFromScopes(scopes: readonly string[]): TokenKind {
  if (scopes.length === 1 && scopes[0] === "catalog.read") return "web";
  if (scopes.length === 1 && scopes[0] === "ai.read") return "ai";
  return "other";
}

export const LABEL_MAX = 120;
export const URL_MAX = 2048;

export function replacementLabel(label: string): string {
  return `${Array.from(label).slice(0, 110).join("")} (nuevo)`;
}

export function tokenFormProblem(kind: TokenKind, picked: readonly string[], label: string): string | null {
  if (scopesToSend(kind, picked).length === 0) return "Selecciona al menos un permiso de lectura.";
  const trimmed = label.trim();
  if (!trimmed) return "Escribe el nombre de la integración.";
  if (Array.from(trimmed).length > LABEL_MAX) return "El nombre no puede tener más de 120 caracteres.";
  return null;
}

/**
 * What the client says about a webhook address before sending. The service decides what it
 * accepts (HTTPS, or this machine under its test switch); this only catches what is not a URL.
 */
export function webhookFormProblem(name: string, url: string, events: readonly string[]): string | null {
  if (events.length === 0) return "Selecciona al menos un evento.";
  const trimmedName = name.trim();
  if (!trimmedName) return "Escribe el nombre del webhook.";
  if (Array.from(trimmedName).length > LABEL_MAX) return "El nombre no puede tener más de 120 caracteres.";
  const trimmedUrl = url.trim();
  if (!trimmedUrl) return "Escribe la URL HTTPS del webhook.";
  if (trimmedUrl.length > URL_MAX) return "La URL no puede tener más de 2048 caracteres.";
  if (!hostOf(trimmedUrl) || !/^https?:\/\//i.test(trimmedUrl))
    return "Escribe una URL completa, por ejemplo https://mi-tienda.mx/webhooks/veskar.";
  return null;
}

export function eventsCountText(count: number): string {
  return count === 0 ? "Selecciona al menos un evento." : `${count} de 6 eventos seleccionados.`;
}

export function deliveryStatusText(status: string): "Entregada" | "Fallida" | "Pendiente" {
  if (status === "delivered") return "Entregada";
  if (status === "failed") return "Fallida";
  return "Pendiente";
}

const REASON_LABELS: Record<string, string> = {
  "sale.completed": "Venta completada",
  "stock.adjusted": "Ajuste de existencias",
  "product.changed": "Producto modificado",
  "product.publication": "Publicación cambiada",
  "category.changed": "Categoría creada",
  "price_list.changed": "Lista de precios creada",
  "catalog.imported": "Importación de catálogo",
  test: "Evento de prueba",
};

/** What a delivery carried: its event's label, with what caused it when known. */
export function deliveryEventText(delivery: Pick<WebhookDelivery, "eventType" | "reason">): string {
  const parts = [delivery.eventType ? eventLabel(delivery.eventType) : "", delivery.reason ? (REASON_LABELS[delivery.reason] ?? "") : ""];
  return parts.filter(Boolean).join(" · ");
}

export function formatStamp(iso: string | null, timeZone?: string): string {
  if (!iso) return "Todavía no";
  const date = new Date(iso);
  if (Number.isNaN(date.getTime())) return "Todavía no";
  return new Intl.DateTimeFormat("es-MX", { dateStyle: "medium", timeStyle: "short", timeZone }).format(date);
}

export function attemptText(attempt: WebhookAttempt, timeZone?: string): string {
  const head = `${formatStamp(attempt.attemptedAt, timeZone)} · ${attempt.httpStatus === null ? "Sin respuesta" : `HTTP ${attempt.httpStatus}`}`;
  return attempt.error ? `${head} · Error de conexión` : head;
}
