// One action at a time: a second action does not start while the first runs.
import { useCallback, useMemo, useRef, useState } from "react";
import type { ActionGuard } from "./sale/saleContracts";

export function useActionGuard(): ActionGuard {
  const running = useRef(false);
  const [busy, setBusy] = useState(false);
  const run = useCallback(async <T,>(action: () => Promise<T>): Promise<T | undefined> => {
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
