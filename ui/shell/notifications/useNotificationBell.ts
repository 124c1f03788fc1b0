// The bell's conversation with the service: refreshes (at start, every minute
// while the page is visible, when the connection returns, on focus, on
// click), seen and read marks, older pages, and the toasts' lifetime.
import { useCallback, useEffect, useMemo, useReducer, useRef } from "react";
import type { ApiClient } from "../../core/api";
import type { NewsItem } from "../../core/records/news";
import { BELL_TEXTS, bellReducer, initialBell, noticesToMarkSeen, REFRESH_INTERVAL_MS, TOAST_LIFETIME_MS, type BellState } from "./bell";

export type NewsApi = Pick<ApiClient, "getNewsFeed" | "markNewsSeen" | "markNewsRead">;

export interface NotificationBellApi {
  state: BellState;
  refresh: () => Promise<void>;
  openDrawer: () => void;
  closeDrawer: () => void;
  /** Expands a notice and, when unread, marks it read. */
  read: (item: NewsItem) => Promise<void>;
  loadOlder: () => Promise<void>;
  dismissToast: (id: string) => void;
  /** A toast's title: opens the drawer and reads the notice. */
  openFromToast: (item: NewsItem) => void;
}

const nowText = () => new Date().toISOString();
const pageVisible = () => typeof document === "undefined" || document.visibilityState === "visible";

export function useNotificationBell(api: NewsApi, organizationId: string): NotificationBellApi {
  const [state, dispatch] = useReducer(bellReducer, initialBell);
  const current = useRef(state);
  current.current = state;

  const alive = useRef(true);
  const refreshing = useRef(false);
  const beingMarked = useRef(new Set<string>());
  // Marked seen by this bell, so a pass never sends the same mark twice before the screen catches up.
  const markedSeen = useRef(new Set<string>());
  const failedThisOpening = useRef(new Set<string>());
  const drawerOpen = useRef(false);
  const passRunning = useRef(false);

  const markSeen = useCallback(
    async (item: NewsItem): Promise<boolean> => {
      beingMarked.current.add(item.id);
      try {
        const claim = await api.markNewsSeen(organizationId, item.id);
        if (!alive.current) return false;
        markedSeen.current.add(item.id);
        dispatch({ type: "seen", id: item.id, at: nowText() });
        return claim.claimed;
      } finally {
        beingMarked.current.delete(item.id);
      }
    },
    [api, organizationId],
  );

  const refresh = useCallback(async () => {
    if (refreshing.current) return;
    refreshing.current = true;
    try {
      const page = await api.getNewsFeed(organizationId, null);
      if (!alive.current) return;
      dispatch({ type: "feed", page });
      for (const item of noticesToMarkSeen(page.data, beingMarked.current)) {
        if (beingMarked.current.has(item.id)) continue;
        const claimed = await markSeen(item);
        if (!alive.current) return;
        if (claimed) dispatch({ type: "announce", item });
      }
    } catch {
      if (alive.current) dispatch({ type: "error", text: BELL_TEXTS.refreshFailed });
    } finally {
      refreshing.current = false;
    }
  }, [api, organizationId, markSeen]);

  useEffect(() => {
    alive.current = true;
    void refresh();
    const timer = setInterval(() => {
      if (pageVisible()) void refresh();
    }, REFRESH_INTERVAL_MS);
    const onOnline = () => void refresh();
    const onFocus = () => {
      if (pageVisible()) void refresh();
    };
    window.addEventListener("online", onOnline);
    window.addEventListener("focus", onFocus);
    return () => {
      alive.current = false;
      clearInterval(timer);
      window.removeEventListener("online", onOnline);
      window.removeEventListener("focus", onFocus);
    };
  }, [refresh]);

  // While the drawer is open every unseen notice is marked seen, one after another.
  useEffect(() => {
    drawerOpen.current = state.drawerOpen;
    if (!state.drawerOpen || passRunning.current) return;
    passRunning.current = true;
    void (async () => {
      try {
        while (alive.current && drawerOpen.current) {
          const next = current.current.feed.data.find(
            (item) =>
              item.seenAt === null &&
              !beingMarked.current.has(item.id) &&
              !markedSeen.current.has(item.id) &&
              !failedThisOpening.current.has(item.id),
          );
          if (!next) break;
          try {
            await markSeen(next);
          } catch {
            failedThisOpening.current.add(next.id);
            if (alive.current) dispatch({ type: "error", text: BELL_TEXTS.seenFailed });
          }
        }
      } finally {
        passRunning.current = false;
      }
    })();
  }, [state.drawerOpen, state.feed, markSeen]);

  useEffect(() => {
    if (state.toasts.length === 0) return;
    const timer = setTimeout(() => dispatch({ type: "clearToasts" }), TOAST_LIFETIME_MS);
    return () => clearTimeout(timer);
  }, [state.toasts]);

  const setDrawer = useCallback((open: boolean) => {
    if (open) failedThisOpening.current.clear();
    drawerOpen.current = open;
    dispatch({ type: "drawer", open });
  }, []);

  const read = useCallback(
    async (item: NewsItem) => {
      dispatch({ type: "expand", id: item.id });
      const listed = current.current.feed.data.find((candidate) => candidate.id === item.id) ?? item;
      if (listed.readAt !== null) return;
      try {
        await api.markNewsRead(organizationId, item.id);
      } catch {
        if (alive.current) dispatch({ type: "error", text: BELL_TEXTS.readFailed });
        return;
      }
      if (!alive.current) return;
      dispatch({ type: "read", id: item.id, at: nowText() });
      try {
        const page = await api.getNewsFeed(organizationId, null);
        if (alive.current) dispatch({ type: "unreadCount", count: page.unreadCount });
      } catch {
        if (alive.current) dispatch({ type: "error", text: BELL_TEXTS.readSavedOffline });
      }
    },
    [api, organizationId],
  );

  const loadOlder = useCallback(async () => {
    const { nextCursor } = current.current.feed;
    if (!nextCursor || current.current.loadingOlder) return;
    dispatch({ type: "olderStarted" });
    try {
      const page = await api.getNewsFeed(organizationId, nextCursor);
      if (alive.current) dispatch({ type: "olderLoaded", page });
    } catch {
      if (alive.current) dispatch({ type: "olderFailed" });
    }
  }, [api, organizationId]);

  return useMemo(
    () => ({
      state,
      refresh,
      openDrawer: () => {
        setDrawer(true);
        void refresh();
      },
      closeDrawer: () => setDrawer(false),
      read,
      loadOlder,
      dismissToast: (id: string) => dispatch({ type: "dismissToast", id }),
      openFromToast: (item: NewsItem) => {
        setDrawer(true);
        void read(item);
      },
    }),
    [state, refresh, setDrawer, read, loadOlder],
  );
}
