// What the cash screen reads: the branch's active registers, the chosen
// register's open session and its history.
import type { CashSession } from "../../core/records/cash";
import type { Register } from "../../core/records/masterData";
import type { ShellApiClient } from "../../core/modules/contract";

export type CashApi = Pick<
  ShellApiClient,
  "listRegisters" | "getCurrentCash" | "listCashSessions" | "getCashSession" | "openCashSession" | "createCashMovement" | "closeCashSession"
>;

export const HISTORY_PAGE = 30;

export interface CashView {
  registers: Register[];
  registerId: string | null;
  current: CashSession | null;
  history: CashSession[];
  cursor: string | null;
}

/** The requested register when it is still listed, else the first one. */
export function chooseRegister(registers: readonly Register[], requested: string | null): string | null {
  return registers.find((register) => register.id === requested)?.id ?? registers[0]?.id ?? null;
}

export async function loadCashView(api: CashApi, organizationId: string, branchId: string, requested: string | null): Promise<CashView> {
  const registers = (await api.listRegisters(organizationId)).filter(
    (register) => register.branchId === branchId && register.status === "active",
  );
  const registerId = chooseRegister(registers, requested);
  if (registerId === null) return { registers, registerId, current: null, history: [], cursor: null };
  const [current, page] = await Promise.all([
    api.getCurrentCash(organizationId, registerId),
    api.listCashSessions(organizationId, { branchId, registerId, limit: HISTORY_PAGE }),
  ]);
  return { registers, registerId, current, history: page.data, cursor: page.nextCursor };
}

/** "Cargar más": the next page of the same register's history, appended. */
export async function loadMoreHistory(api: CashApi, organizationId: string, branchId: string, view: CashView): Promise<CashView> {
  if (view.registerId === null || view.cursor === null) return view;
  const page = await api.listCashSessions(organizationId, {
    branchId,
    registerId: view.registerId,
    limit: HISTORY_PAGE,
    cursor: view.cursor,
  });
  return { ...view, history: [...view.history, ...page.data], cursor: page.nextCursor };
}
