import { act, render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { NewsItem, NewsPage } from "../../core/records/news";
import { badgeText, bellLabel, bellReducer, initialBell, kindLabel, noticesToMarkSeen } from "./bell";
import { NotificationBell } from "./NotificationBell";
import type { NewsApi } from "./useNotificationBell";

// A loaded test machine can be slow to settle; waiting longer never hides a fault.
const SLOW_MACHINE = { timeout: 5000 };

const ORG = "0b8f5a2e-1c3d-4e5f-8a9b-0c1d2e3f4a5b";
const AT = "2026-01-31T18:05:00.000Z";

function notice(n: number, overrides: Partial<NewsItem> = {}): NewsItem {
  return {
    id: `00000000-0000-4000-8000-${String(n).padStart(12, "0")}`,
    title: `Aviso ${n}`,
    summary: `Resumen ${n}`,
    content: `Contenido ${n}`,
    kind: "news",
    publishedAt: AT,
    seenAt: null,
    readAt: null,
    ...overrides,
  };
}

const page = (data: NewsItem[], unreadCount = data.filter((item) => !item.readAt).length, nextCursor: string | null = null): NewsPage => ({
  data,
  unreadCount,
  nextCursor,
});

describe("bell texts", () => {
  it.each([
    [0, null, "Notificaciones"],
    [1, "1", "Notificaciones (1 sin leer)"],
    [99, "99", "Notificaciones (99 sin leer)"],
    [150, "99+", "Notificaciones (150 sin leer)"],
  ])("%i unread: badge %j, label %j", (unread, badge, label) => {
    expect(badgeText(unread)).toBe(badge);
    expect(bellLabel(unread)).toBe(label);
  });

  it.each([
    ["news", "Información"],
    ["improvement", "Actualización"],
    ["important", "Importante"],
    ["maintenance", "Mantenimiento"],
    ["feature", "Nueva función"],
    ["promo", "promo"],
  ])("kind %s reads %s", (kind, label) => expect(kindLabel(kind)).toBe(label));
});

describe("seen-marking on refresh", () => {
  it("takes at most the first three unseen and unread notices, skipping those being marked", () => {
    const items = [notice(1), notice(2, { seenAt: AT }), notice(3, { readAt: AT }), notice(4), notice(5), notice(6)];
    expect(noticesToMarkSeen(items, new Set()).map((item) => item.title)).toEqual(["Aviso 1", "Aviso 4", "Aviso 5"]);
    expect(noticesToMarkSeen(items, new Set([notice(4).id])).map((item) => item.title)).toEqual(["Aviso 1", "Aviso 5"]);
  });
});

describe("bell state", () => {
  it("reading lowers the counter only for a notice unread in the feed, never below zero", () => {
    const unread = bellReducer(initialBell, { type: "feed", page: page([notice(1)], 0) });
    const read = bellReducer(unread, { type: "read", id: notice(1).id, at: AT });
    expect(read.feed.unreadCount).toBe(0);
    expect(read.feed.data[0]).toMatchObject({ seenAt: AT, readAt: AT });
    const twice = bellReducer({ ...read, feed: { ...read.feed, unreadCount: 4 } }, { type: "read", id: notice(1).id, at: AT });
    expect(twice.feed.unreadCount).toBe(4);
  });

  it("an older page that repeats a notice lists it once and takes the page's counter and cursor", () => {
    const first = bellReducer(initialBell, { type: "feed", page: page([notice(1), notice(2)], 2, "c1") });
    const older = bellReducer(first, { type: "olderLoaded", page: page([notice(2), notice(3)], 7, null) });
    expect(older.feed.data.map((item) => item.title)).toEqual(["Aviso 1", "Aviso 2", "Aviso 3"]);
    expect(older.feed).toMatchObject({ unreadCount: 7, nextCursor: null });
  });
});

// A small news service: it remembers what was marked seen, as the real one does.
function fakeNews(pages: NewsPage[], claims: Record<string, boolean> = {}) {
  const seen: string[] = [];
  const withSeen = (reply: NewsPage): NewsPage => ({
    ...reply,
    data: reply.data.map((item) => (seen.includes(item.id) && !item.seenAt ? { ...item, seenAt: AT } : item)),
  });
  const api = {
    getNewsFeed: vi.fn(async (_org: string, cursor?: string | null) => {
      const next = cursor ? pages[pages.length - 1] : pages[0];
      if (!next) throw new Error("sin red");
      return withSeen(next);
    }),
    markNewsSeen: vi.fn(async (_org: string, id: string) => {
      seen.push(id);
      return { claimed: claims[id] ?? false };
    }),
    markNewsRead: vi.fn(async () => ({ claimed: false })),
  };
  return { api: api as unknown as NewsApi & typeof api, seen };
}

describe("notification bell", () => {
  afterEach(() => vi.useRealTimers());

  it("marks three on refresh and every notice once the drawer is open", async () => {
    const items = [1, 2, 3, 4, 5].map((n) => notice(n));
    const { api, seen } = fakeNews([page(items)]);
    render(<NotificationBell api={api} organizationId={ORG} />);
    await vi.waitFor(() => expect(seen).toHaveLength(3), SLOW_MACHINE);
    await act(async () => {
      for (let i = 0; i < 20; i += 1) await Promise.resolve();
    });
    expect(seen).toEqual([1, 2, 3].map((n) => notice(n).id));
    await userEvent.click(screen.getByRole("button", { name: "Notificaciones (5 sin leer)" }));
    await vi.waitFor(() => expect(new Set(seen).size).toBe(5), SLOW_MACHINE);
    expect(seen).toHaveLength(5);
  });

  it("announces only claimed notices, and the toasts leave 12 seconds after the last change", async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    const claimed = notice(1, { title: "Nueva caja" });
    const { api } = fakeNews([page([claimed, notice(2, { title: "Sin anuncio" })])], { [claimed.id]: true });
    render(<NotificationBell api={api} organizationId={ORG} />);
    const region = screen.getByRole("region", { name: "Avisos de VESKAR" });
    await vi.waitFor(() => expect(within(region).getByText("Nueva caja")).toBeTruthy(), SLOW_MACHINE);
    expect(within(region).queryByText("Sin anuncio")).toBeNull();
    // vi.waitFor itself moves the fake clock while it polls, and real time moves it too: leave a second either side.
    await act(() => vi.advanceTimersByTimeAsync(11_000));
    expect(within(region).queryByText("Nueva caja")).not.toBeNull();
    await act(() => vi.advanceTimersByTimeAsync(1_100));
    expect(within(region).queryByText("Nueva caja")).toBeNull();
  });

  it("refreshes every 60 seconds while visible, and when the connection returns", async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    const { api } = fakeNews([page([])]);
    render(<NotificationBell api={api} organizationId={ORG} />);
    await vi.waitFor(() => expect(api.getNewsFeed).toHaveBeenCalledTimes(1), SLOW_MACHINE);
    await act(() => vi.advanceTimersByTimeAsync(60_000));
    expect(api.getNewsFeed).toHaveBeenCalledTimes(2);
    act(() => void window.dispatchEvent(new Event("online")));
    await vi.waitFor(() => expect(api.getNewsFeed).toHaveBeenCalledTimes(3), SLOW_MACHINE);
  });

  it("reading while offline keeps the notice unread and says so", async () => {
    const item = notice(1, { seenAt: AT });
    const { api } = fakeNews([page([item])]);
    api.markNewsRead.mockRejectedValue(new TypeError("sin red"));
    render(<NotificationBell api={api} organizationId={ORG} />);
    await userEvent.click(await screen.findByRole("button", { name: "Notificaciones (1 sin leer)" }));
    await userEvent.click(await screen.findByRole("button", { name: "Aviso 1" }));
    expect(await screen.findByText("No se pudo marcar como leída. Abre el aviso de nuevo para reintentar.")).toBeTruthy();
    expect(screen.getByText("1 sin leer")).toBeTruthy();
    expect(screen.getByText("Contenido 1")).toBeTruthy();
  });
});
