// Edits of the editor's row lists (options, presentations, kit parts): one row changed, the rest kept.
export const replaceRow = <T extends object>(rows: readonly T[], row: T, change: Partial<T>): T[] =>
  rows.map((r) => (r === row ? { ...r, ...change } : r));
