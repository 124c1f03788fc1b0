// Sales kept on this computer are replayed under whichever session is open
// when the service answers again; a sale of another organization would come
// back refused. Before the session or the workspace changes, the person is
// told how many are still waiting, and may review them first.

export type WorkspaceLeave = "signOut" | "changeOrganization";

export const LEAVE_ANYWAY: Record<WorkspaceLeave, string> = {
  signOut: "Cerrar sesión de todos modos",
  changeOrganization: "Cambiar de organización de todos modos",
};

/** The warning before leaving with `count` unsynced sales; null when none wait. */
export function unsyncedSalesWarning(count: number): string | null {
  if (!Number.isFinite(count) || count <= 0) return null;
  const sales = count === 1 ? "1 venta" : `${count} ventas`;
  const sent = count === 1 ? "Se enviará" : "Se enviarán";
  return `Hay ${sales} sin sincronizar en este equipo. ${sent} con la sesión que entre después.`;
}

/**
 * How many kept sales are not yet recorded by the service; 0 when the store
 * cannot say (a sign-out must never be blocked by the store).
 */
export async function countUnsynced(count: (() => Promise<number>) | undefined): Promise<number> {
  if (!count) return 0;
  try {
    return await count();
  } catch {
    return 0;
  }
}
