// The camera reads the same label many times a second, and one frame may hold
// the same code twice: each camera session keeps the last accepted value so a
// repeat within the window is not scanned again.
import { MAX_CODE_LENGTH } from "./scanChain";

export const DUPLICATE_WINDOW_MS = 1500;

export interface DuplicateFilterState {
  lastValue: string | null;
  lastAt: number;
}

export const freshFilter = (): DuplicateFilterState => ({ lastValue: null, lastAt: 0 });

/** Whether a read value is accepted at time `now` (ms), and the filter after it. */
export function acceptRead(state: DuplicateFilterState, value: string, now: number): { accepted: boolean; state: DuplicateFilterState } {
  const code = value.trim();
  const refused = code === "" || code.length > MAX_CODE_LENGTH || (state.lastValue === code && now - state.lastAt < DUPLICATE_WINDOW_MS);
  if (refused) return { accepted: false, state };
  return { accepted: true, state: { lastValue: code, lastAt: now } };
}

/** One camera session's filter, reading the time from `clock`. */
export function createDuplicateFilter(clock: () => number): (value: string) => boolean {
  let state = freshFilter();
  return (value) => {
    const next = acceptRead(state, value, clock());
    state = next.state;
    return next.accepted;
  };
}
