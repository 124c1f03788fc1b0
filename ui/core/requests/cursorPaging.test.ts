import { describe, expect, it } from "vitest";
import {
  appendPage,
  canGoBack,
  canGoForward,
  currentCursor,
  cursorPagesReducer,
  initialCursorPages,
  pageNumber,
  type CursorAction,
} from "./cursorPaging";

const run = (actions: CursorAction[], query = "q") => actions.reduce(cursorPagesReducer, initialCursorPages(query));

describe("cursor-stack paging", () => {
  it.each<[string, CursorAction[], { cursor: string | null; page: number; back: boolean; forward: boolean }]>([
    [
      "first page with more to come",
      [{ type: "loaded", query: "q", nextCursor: "c2" }],
      { cursor: null, page: 1, back: false, forward: true },
    ],
    [
      "next opens the reply's cursor",
      [{ type: "loaded", query: "q", nextCursor: "c2" }, { type: "next" }],
      { cursor: "c2", page: 2, back: true, forward: false },
    ],
    [
      "previous returns to the page before",
      [
        { type: "loaded", query: "q", nextCursor: "c2" },
        { type: "next" },
        { type: "loaded", query: "q", nextCursor: "c3" },
        { type: "next" },
        { type: "previous" },
      ],
      { cursor: "c2", page: 2, back: true, forward: false },
    ],
    [
      "next at the end does nothing",
      [{ type: "loaded", query: "q", nextCursor: null }, { type: "next" }],
      { cursor: null, page: 1, back: false, forward: false },
    ],
    ["previous on the first page does nothing", [{ type: "previous" }], { cursor: null, page: 1, back: false, forward: false }],
    [
      "a reply for an older query is ignored",
      [{ type: "loaded", query: "old", nextCursor: "x" }],
      { cursor: null, page: 1, back: false, forward: false },
    ],
    [
      "a new query starts again from the first page",
      [{ type: "loaded", query: "q", nextCursor: "c2" }, { type: "next" }, { type: "reset", query: "leche" }],
      { cursor: null, page: 1, back: false, forward: false },
    ],
  ])("%s", (_name, actions, expected) => {
    const state = run(actions);
    expect({ cursor: currentCursor(state), page: pageNumber(state), back: canGoBack(state), forward: canGoForward(state) }).toEqual(
      expected,
    );
  });

  it("'Cargar más' appends a later page without repeating rows", () => {
    expect(appendPage([{ id: "1" }, { id: "2" }], [{ id: "2" }, { id: "3" }]).map((row) => row.id)).toEqual(["1", "2", "3"]);
  });
});
