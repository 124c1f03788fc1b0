import { acceptRead, createDuplicateFilter, freshFilter } from "./duplicateFilter";

describe("the camera's duplicate filter", () => {
  it.each<[string, Array<[value: string, at: number]>, boolean[]]>([
    ["accepts a first code", [["7501234567893", 0]], [true]],
    ["refuses an empty value", [["  ", 0]], [false]],
    ["refuses a value over 160 characters", [["7".repeat(161), 0]], [false]],
    ["accepts 160 characters", [["7".repeat(160), 0]], [true]],
    [
      "refuses the same code twice in one frame",
      [
        ["111", 1000],
        ["111", 1000],
      ],
      [true, false],
    ],
    [
      "refuses the same code 1499 ms later",
      [
        ["111", 1000],
        ["111", 2499],
      ],
      [true, false],
    ],
    [
      "accepts the same code 1500 ms later",
      [
        ["111", 1000],
        ["111", 2500],
      ],
      [true, true],
    ],
    [
      "accepts another code at once",
      [
        ["111", 1000],
        ["222", 1000],
        ["111", 1000],
      ],
      [true, true, true],
    ],
    [
      "measures from the last accepted read",
      [
        ["111", 0],
        ["111", 1000],
        ["111", 1600],
      ],
      [true, false, true],
    ],
  ])("%s", (_case, reads, expected) => {
    let state = freshFilter();
    const accepted = reads.map(([value, at]) => {
      const next = acceptRead(state, value, at);
      state = next.state;
      return next.accepted;
    });
    expect(accepted).toEqual(expected);
  });

  it('a new session ("Escanear otro código") accepts the same code at once', () => {
    const now = () => 5000;
    const first = createDuplicateFilter(now);
    expect(first("111")).toBe(true);
    expect(first("111")).toBe(false);
    const second = createDuplicateFilter(now);
    expect(second("111")).toBe(true);
  });
});
