// Work in progress told to the shell, and the page's confirmation before
// unloading while a sale would be lost or is waiting for its outcome.
import { useEffect, useRef } from "react";
import type { WorkFlags } from "../../core/modules/contract";

export interface SaleWork {
  hasLines: boolean;
  unconfirmed: boolean;
  inFlight: boolean;
  busy: boolean;
}

export function workFlags({ hasLines, unconfirmed, inFlight, busy }: SaleWork): WorkFlags {
  return { pending: hasLines || unconfirmed || inFlight, locked: busy || unconfirmed || inFlight };
}

export function useWorkReport(work: SaleWork, report: (flags: WorkFlags) => void): void {
  const { pending, locked } = workFlags(work);
  const reportRef = useRef(report);
  reportRef.current = report;
  useEffect(() => {
    reportRef.current({ pending, locked });
  }, [pending, locked]);
  useEffect(() => () => reportRef.current({ pending: false, locked: false }), []);

  const guarding = pending || locked;
  useEffect(() => {
    if (!guarding) return undefined;
    const onBeforeUnload = (event: BeforeUnloadEvent) => {
      event.preventDefault();
      event.returnValue = "";
    };
    window.addEventListener("beforeunload", onBeforeUnload);
    return () => window.removeEventListener("beforeunload", onBeforeUnload);
  }, [guarding]);
}
