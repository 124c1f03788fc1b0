// One write at a time per screen: a second action does not start while the
// first runs, and the busy flag disables the controls meanwhile.
import { useCallback, useMemo, useRef, useState } from "react";

export interface ActionGuard {
  /** Runs the action unless another runs; answers undefined when refused. */
  run<T>(action: () => Promise<T>): Promise<T | undefined>;
  readonly busy: boolean;
}

export function useActionGuard(): ActionGuard {
  const running = useRef(false);
  const [busy, setBusy] = useState(false);
  const run = useCallback(async <T>(action: () => Promise<T>): Promise<T | undefined> => {
    if (running.current) return undefined;
    running.current = true;
    setBusy(true);
    try {
      return await action();
    } finally {
      running.current = false;
      setBusy(false);
    }
  }, []);
  return useMemo(() => ({ run, busy }), [run, busy]);
}
