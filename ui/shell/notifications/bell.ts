// The notification bell's state and texts. The flows that call the service
// live in useNotificationBell; everything here is pure.
import type { NewsItem, NewsPage } from "../../core/records/news";

export interface BellState {
  feed: NewsPage;
  drawerOpen: boolean;
  expandedId: string | null;
  error: string | null;
  loadingOlder: boolean;
  /** Notices this client announces; newest last. */
  toasts: NewsItem[];
}

export const initialBell: BellState = {
  feed: { data: [], unreadCount: 0, nextCursor: null },
  drawerOpen: false,
  expandedId: null,
  error: null,
  loadingOlder: false,
  toasts: [],
};

export const BELL_TEXTS = {
  refreshFailed: "No se pudieron consultar las notificaciones. Puedes seguir usando el POS.",
  seenFailed: "No se pudo guardar el estado visto. Intenta de nuevo cuando tengas conexión.",
  readSavedOffline: "Lectura guardada. Actualiza cuando tengas conexión para consultar el contador.",
  readFailed: "No se pudo marcar como leída. Abre el aviso de nuevo para reintentar.",
  olderFailed: "No se pudieron cargar más notificaciones.",
} as const;

/** A refresh marks at most this many notices seen. */
export const SEEN_PER_REFRESH = 3;
export const REFRESH_INTERVAL_MS = 60_000;
export const TOAST_LIFETIME_MS = 12_000;

export type BellAction =
  | { type: "feed"; page: NewsPage }
  | { type: "seen"; id: string; at: string }
  | { type: "announce"; item: NewsItem }
  | { type: "error"; text: string | null }
  | { type: "drawer"; open: boolean }
  | { type: "expand"; id: string }
  | { type: "read"; id: string; at: string }
  | { type: "unreadCount"; count: number }
  | { type: "olderStarted" }
  | { type: "olderLoaded"; page: NewsPage }
  | { type: "olderFailed" }
  | { type: "dismissToast"; id: string }
  | { type: "clearToasts" };

function updateItem(items: NewsItem[], id: string, change: (item: NewsItem) => NewsItem): NewsItem[] {
  return items.map((item) => (item.id === id ? change(item) : item));
}

export function bellReducer(state: BellState, action: BellAction): BellState {
  switch (action.type) {
    case "feed":
      return { ...state, feed: action.page, error: null };
    case "seen":
      return {
        ...state,
        feed: { ...state.feed, data: updateItem(state.feed.data, action.id, (item) => ({ ...item, seenAt: action.at })) },
      };
    case "announce":
      return state.toasts.some((toast) => toast.id === action.item.id) ? state : { ...state, toasts: [...state.toasts, action.item] };
    case "error":
      return { ...state, error: action.text };
    case "drawer":
      return { ...state, drawerOpen: action.open };
    case "expand":
      return { ...state, expandedId: action.id, error: null };
    case "read": {
      const wasUnread = state.feed.data.some((item) => item.id === action.id && item.readAt === null);
      return {
        ...state,
        toasts: state.toasts.filter((toast) => toast.id !== action.id),
        feed: {
          ...state.feed,
          unreadCount: wasUnread ? Math.max(0, state.feed.unreadCount - 1) : state.feed.unreadCount,
          data: updateItem(state.feed.data, action.id, (item) => ({ ...item, seenAt: item.seenAt ?? action.at, readAt: action.at })),
        },
      };
    }
    case "unreadCount":
      return { ...state, feed: { ...state.feed, unreadCount: action.count } };
    case "olderStarted":
      return { ...state, loadingOlder: true };
    case "olderLoaded": {
      const listed = new Set(state.feed.data.map((item) => item.id));
      const added = action.page.data.filter((item) => !listed.has(item.id));
      return {
        ...state,
        loadingOlder: false,
        feed: { data: [...state.feed.data, ...added], unreadCount: action.page.unreadCount, nextCursor: action.page.nextCursor },
      };
    }
    case "olderFailed":
      return { ...state, loadingOlder: false, error: BELL_TEXTS.olderFailed };
    case "dismissToast":
      return { ...state, toasts: state.toasts.filter((toast) => toast.id !== action.id) };
    case "clearToasts":
      return state.toasts.length === 0 ? state : { ...state, toasts: [] };
  }
}

/** The notices a refresh marks seen: the first three of the reply neither seen nor read, minus those being marked. */
export function noticesToMarkSeen(items: readonly NewsItem[], beingMarked: ReadonlySet<string>): NewsItem[] {
  return items
    .filter((item) => item.seenAt === null && item.readAt === null)
    .slice(0, SEEN_PER_REFRESH)
    .filter((item) => !beingMarked.has(item.id));
}

export function badgeText(unread: number): string | null {
  if (unread <= 0) return null;
  return unread > 99 ? "99+" : String(unread);
}

export function bellLabel(unread: number): string {
  return unread > 0 ? `Notificaciones (${unread} sin leer)` : "Notificaciones";
}

const KIND_LABELS: Record<string, string> = {
  news: "Información",
  improvement: "Actualización",
  important: "Importante",
  maintenance: "Mantenimiento",
  feature: "Nueva función",
};

export function kindLabel(kind: string): string {
  return KIND_LABELS[kind] ?? kind;
}

const PUBLISHED = new Intl.DateTimeFormat("es-MX", { dateStyle: "medium", timeStyle: "short" });

/** "{kind} · {date and time} · Leída|Sin leer". */
export function noticeMeta(item: NewsItem): string {
  const published = item.publishedAt ? PUBLISHED.format(new Date(item.publishedAt)) : "";
  return `${kindLabel(item.kind)} · ${published} · ${item.readAt ? "Leída" : "Sin leer"}`;
}
