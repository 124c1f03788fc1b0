// What the sale screen's header says about the register. Until the current
// session of the selected register has been read, neither "Caja cerrada" nor
// "Abrir caja" is shown: a cashier seeing them at start-up would open a
// register that is already open.
import type { CashSession } from "../../core/records/cash";

export type CashView = "checking" | "open" | "closed";

export const CASH_BADGE: Record<CashView, string> = {
  checking: "Consultando caja…",
  open: "Caja abierta",
  closed: "Caja cerrada",
};

/** The session last read and the register it was read for (null: "Sin caja"). */
export interface CashRead {
  registerId: string | null;
  session: CashSession | null;
}

/**
 * `ready`: warehouse and price list are chosen (the selection is settled).
 * `read`: the last answered read, or null before any; a read for another register is not this one's state.
 */
export function cashView(ready: boolean, registerId: string | null, read: CashRead | null): CashView {
  if (!ready || read === null || read.registerId !== registerId) return "checking";
  return read.session?.status === "open" ? "open" : "closed";
}
