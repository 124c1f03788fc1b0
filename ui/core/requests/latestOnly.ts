// Stale-reply guard: every debounced or repeated read applies only the reply
// to its latest request. A reply that arrives after a newer request started,
// or after the screen reset, is dropped.
import { useCallback, useEffect, useMemo, useRef } from "react";

export class LatestOnly {
  private sequence = 0;

  /** Starts a request; keep the ticket and ask `isLatest` when its reply arrives. */
  begin(): number {
    this.sequence += 1;
    return this.sequence;
  }

  isLatest(ticket: number): boolean {
    return ticket === this.sequence;
  }

  /** Drops every reply still on its way (a reset, a closed dialog, an unmounted screen). */
  invalidate(): void {
    this.sequence += 1;
  }

  /** Runs a read and answers its result only if no newer read began meanwhile; else `{ stale: true }`. */
  async run<T>(read: () => Promise<T>): Promise<{ stale: false; value: T } | { stale: true }> {
    const ticket = this.begin();
    const value = await read();
    return this.isLatest(ticket) ? { stale: false, value } : { stale: true };
  }
}

/** A guard that lives as long as the component; replies after unmount are stale. */
export function useLatestOnly(): LatestOnly {
  const guard = useMemo(() => new LatestOnly(), []);
  useEffect(() => () => guard.invalidate(), [guard]);
  return guard;
}

/**
 * Calls `apply` with a reply only while it belongs to the latest request;
 * failures of a stale request are dropped too.
 */
export function useLatestRequest<T>(): (
  read: () => Promise<T>,
  apply: (value: T) => void,
  fail?: (reason: unknown) => void,
) => Promise<void> {
  const guard = useLatestOnly();
  const guardRef = useRef(guard);
  guardRef.current = guard;
  return useCallback(async (read, apply, fail) => {
    const ticket = guardRef.current.begin();
    try {
      const value = await read();
      if (guardRef.current.isLatest(ticket)) apply(value);
    } catch (reason) {
      if (!guardRef.current.isLatest(ticket)) return;
      if (fail) fail(reason);
      else throw reason;
    }
  }, []);
}
