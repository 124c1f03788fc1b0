// The debounced search and the favorites. Searches overlap when the cashier
// types faster than the service answers; only the reply to the newest request
// may reach the lists, so a slow early reply never replaces newer results.
import type { PosLookupItem } from "../../core/records/counter";

export const SEARCH_DEBOUNCE_MS = 220;
export const LOOKUP_LIMIT = 24;

export interface SearchScope {
  branchId: string;
  warehouseId: string | null;
  priceListId: string | null;
}

/** The empty-text results and the favorites, requested already. */
export interface StartedRequests {
  results: Promise<PosLookupItem[]>;
  favorites: Promise<PosLookupItem[]>;
}

export interface SearchRunnerDeps {
  /** `lookupPos` with the scope, the query and `favorites`; answers the reply's rows. */
  lookup(query: string, favorites: boolean): Promise<PosLookupItem[]>;
  showResults(rows: PosLookupItem[]): void;
  showFavorites(rows: PosLookupItem[]): void;
  setTimer?(run: () => void, ms: number): unknown;
  clearTimer?(timer: unknown): void;
}

export class SearchRunner {
  private timer: unknown = null;
  // One ticket counter per list: a reply is applied only when no newer
  // request for that list was started after it.
  private resultsTicket = 0;
  private favoritesTicket = 0;
  private readonly setTimer: (run: () => void, ms: number) => unknown;
  private readonly clearTimer: (timer: unknown) => void;

  constructor(private readonly deps: SearchRunnerDeps) {
    this.setTimer = deps.setTimer ?? ((run, ms) => setTimeout(run, ms));
    this.clearTimer = deps.clearTimer ?? ((timer) => clearTimeout(timer as ReturnType<typeof setTimeout>));
  }

  /** After a change of the text, warehouse or price list: searches 220 ms after the last one. */
  schedule(text: string, ready: boolean): void {
    this.cancelPending();
    if (!ready) return;
    this.timer = this.setTimer(() => {
      this.timer = null;
      void this.run(text).catch(() => undefined);
    }, SEARCH_DEBOUNCE_MS);
  }

  /**
   * Loads the results for the empty text and the favorites now; rejects when either fails.
   * `started`: the same two requests already on their way, taken instead of asking again.
   */
  refresh(started?: StartedRequests): Promise<void> {
    this.cancelPending();
    return this.run("", started);
  }

  /**
   * A scan is about to replace the results: a pending search is dropped, any
   * search reply still on its way is ignored, and the answer shows the scan's
   * rows unless a newer search started in the meantime.
   */
  claimResults(): (rows: PosLookupItem[]) => void {
    this.cancelPending();
    const ticket = ++this.resultsTicket;
    return (rows) => {
      if (ticket === this.resultsTicket) this.deps.showResults(rows);
    };
  }

  /** The screen goes away: nothing pending may land any more. */
  dispose(): void {
    this.cancelPending();
    this.resultsTicket += 1;
    this.favoritesTicket += 1;
  }

  private async run(text: string, started?: StartedRequests): Promise<void> {
    const resultsTicket = ++this.resultsTicket;
    const favoritesTicket = ++this.favoritesTicket;
    // Each list is shown as soon as its own reply arrives.
    const results = (started?.results ?? this.deps.lookup(text, false)).then((rows) => {
      if (resultsTicket === this.resultsTicket) this.deps.showResults(rows);
    });
    const favorites = (started?.favorites ?? this.deps.lookup("", true)).then((rows) => {
      if (favoritesTicket === this.favoritesTicket) this.deps.showFavorites(rows);
    });
    // A failing request leaves its list as it was.
    const [first, second] = await Promise.allSettled([results, favorites]);
    if (first.status === "rejected") throw first.reason;
    if (second.status === "rejected") throw second.reason;
  }

  /** Drops a search that has not started yet (the text was emptied by a scan). */
  cancelPending(): void {
    if (this.timer !== null) {
      this.clearTimer(this.timer);
      this.timer = null;
    }
  }
}
