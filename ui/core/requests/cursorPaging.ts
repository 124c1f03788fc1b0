// Cursor-stack paging for lists the service pages with `nextCursor`:
// "Siguiente" pushes the reply's next cursor, "Anterior" pops back to the
// cursor of the page before. "Cargar más" lists append instead (see
// `appendPage`). A changed query starts again from the first page.

export interface CursorPages {
  /** Cursors of the pages opened so far; the first page's is null. */
  stack: readonly (string | null)[];
  /** The next cursor the current page's reply gave; null at the end. */
  next: string | null;
  /** The query the pages belong to (filters and search as stable text). */
  query: string;
}

export type CursorAction =
  { type: "loaded"; query: string; nextCursor: string | null } | { type: "next" } | { type: "previous" } | { type: "reset"; query: string };

export function initialCursorPages(query = ""): CursorPages {
  return { stack: [null], next: null, query };
}

export function cursorPagesReducer(state: CursorPages, action: CursorAction): CursorPages {
  switch (action.type) {
    case "reset":
      return initialCursorPages(action.query);
    case "loaded":
      // A reply for another query belongs to a page no longer on view.
      return action.query === state.query ? { ...state, next: action.nextCursor } : state;
    case "next":
      return state.next === null ? state : { ...state, stack: [...state.stack, state.next], next: null };
    case "previous":
      return state.stack.length <= 1 ? state : { ...state, stack: state.stack.slice(0, -1), next: null };
  }
}

/** The cursor of the page on view (null: the first page). */
export function currentCursor(state: CursorPages): string | null {
  return state.stack[state.stack.length - 1] ?? null;
}

export function canGoBack(state: CursorPages): boolean {
  return state.stack.length > 1;
}

export function canGoForward(state: CursorPages): boolean {
  return state.next !== null;
}

/** One-based number of the page on view. */
export function pageNumber(state: CursorPages): number {
  return state.stack.length;
}

/** "Cargar más": rows of a later page join the list unless they are already on it (by id). */
export function appendPage<T extends { id: string }>(shown: readonly T[], page: readonly T[]): T[] {
  const seen = new Set(shown.map((row) => row.id));
  return [...shown, ...page.filter((row) => !seen.has(row.id))];
}
