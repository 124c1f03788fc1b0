import type { PosLookupItem } from "../../core/records/counter";
import { SearchRunner } from "./searchRunner";
import { deferred, lookupRow, type Deferred } from "./searchFixtures";

function harness() {
  const requests: Array<{ query: string; favorites: boolean; reply: Deferred<PosLookupItem[]> }> = [];
  const results: PosLookupItem[][] = [];
  const favorites: PosLookupItem[][] = [];
  const runner = new SearchRunner({
    lookup: (query, fav) => {
      const reply = deferred<PosLookupItem[]>();
      requests.push({ query, favorites: fav, reply });
      return reply.promise;
    },
    showResults: (rows) => results.push(rows),
    showFavorites: (rows) => favorites.push(rows),
  });
  const request = (query: string, fav = false) => {
    const found = requests.filter((r) => r.query === query && r.favorites === fav).at(-1);
    if (!found) throw new Error(`no request for "${query}"`);
    return found.reply;
  };
  return { runner, requests, results, favorites, request };
}

const settle = () => vi.advanceTimersByTimeAsync(0);

describe("the debounced search", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it("asks once, 220 ms after the last change, for the text and for the favorites", async () => {
    const h = harness();
    h.runner.schedule("ca", true);
    await vi.advanceTimersByTimeAsync(200);
    h.runner.schedule("caf", true);
    await vi.advanceTimersByTimeAsync(219);
    expect(h.requests).toEqual([]);
    await vi.advanceTimersByTimeAsync(1);
    expect(h.requests.map(({ query, favorites }) => ({ query, favorites }))).toEqual([
      { query: "caf", favorites: false },
      { query: "", favorites: true },
    ]);
  });

  it("does not search without a warehouse and a price list", async () => {
    const h = harness();
    h.runner.schedule("ca", true);
    h.runner.schedule("ca", false);
    await vi.advanceTimersByTimeAsync(1000);
    expect(h.requests).toEqual([]);
  });

  it("applies only the reply to the latest request when an older one answers later", async () => {
    const h = harness();
    const old = [lookupRow({ productName: "Café" })];
    const fresh = [lookupRow({ productName: "Cafetera" })];
    h.runner.schedule("caf", true);
    await vi.advanceTimersByTimeAsync(220);
    h.runner.schedule("cafetera", true);
    await vi.advanceTimersByTimeAsync(220);

    h.request("cafetera").resolve(fresh);
    await settle();
    h.request("caf").resolve(old);
    await settle();
    expect(h.results).toEqual([fresh]);
  });

  it("a failing search leaves the lists as they were", async () => {
    const h = harness();
    h.runner.schedule("caf", true);
    await vi.advanceTimersByTimeAsync(220);
    h.request("caf").reject(new TypeError("Failed to fetch"));
    h.request("", true).reject(new TypeError("Failed to fetch"));
    await settle();
    expect(h.results).toEqual([]);
    expect(h.favorites).toEqual([]);
  });

  it("a scan's reply wins over a search that started before it, and loses to one started after", async () => {
    const h = harness();
    const searched = [lookupRow({ productName: "Buscado" })];
    const scanned = [lookupRow({ productName: "Escaneado" })];
    h.runner.schedule("caf", true);
    await vi.advanceTimersByTimeAsync(220);
    const showScan = h.runner.claimResults();
    h.request("caf").resolve(searched);
    await settle();
    showScan(scanned);
    expect(h.results).toEqual([scanned]);

    const lateScan = h.runner.claimResults();
    h.runner.schedule("pan", true);
    await vi.advanceTimersByTimeAsync(220);
    lateScan([lookupRow()]);
    expect(h.results).toEqual([scanned]);
  });

  it("a scan drops a search that was still waiting for its 220 ms", async () => {
    const h = harness();
    h.runner.schedule("7501", true);
    h.runner.claimResults();
    await vi.advanceTimersByTimeAsync(1000);
    expect(h.requests).toEqual([]);
  });
});

describe("refresh", () => {
  it("reloads the empty query and the favorites at once", async () => {
    const h = harness();
    const done = h.runner.refresh();
    const all = [lookupRow()];
    const favs = [lookupRow({ isFavorite: true })];
    h.request("").resolve(all);
    h.request("", true).resolve(favs);
    await expect(done).resolves.toBeUndefined();
    expect(h.results).toEqual([all]);
    expect(h.favorites).toEqual([favs]);
  });

  it("rejects when the favorites fail, after showing the results that did arrive", async () => {
    const h = harness();
    const done = h.runner.refresh();
    const all = [lookupRow()];
    h.request("").resolve(all);
    h.request("", true).reject(new Error("503"));
    await expect(done).rejects.toThrow("503");
    expect(h.results).toEqual([all]);
    expect(h.favorites).toEqual([]);
  });
});
