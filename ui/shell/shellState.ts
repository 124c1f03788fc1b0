// Small pure pieces of the shell: work-in-progress flags, the sync badge, the
// user's initials and the runtime subtitle.
import type { Tone } from "../kit";

// ---- work in progress --------------------------------------------------------

/** What a screen reports: work would be lost by leaving (pending); an outcome is awaited (locked). */
export interface WorkFlags {
  pending: boolean;
  locked: boolean;
}

export const IDLE: WorkFlags = { pending: false, locked: false };

/** The screens that report work in progress. */
export type WorkSource = "sale" | "orders";

export type WorkBySource = Record<WorkSource, WorkFlags>;

export const idleWork: WorkBySource = { sale: IDLE, orders: IDLE };

export function combineWork(work: WorkBySource): WorkFlags {
  return {
    pending: work.sale.pending || work.orders.pending,
    locked: work.sale.locked || work.orders.locked,
  };
}

// ---- sync status -------------------------------------------------------------

export type SyncState = "updated" | "offline" | "syncing" | "error";

/**
 * What the sync badge reads from the offline engine: the current state and
 * its Spanish detail, and a subscription run after every status change.
 */
export interface SyncStatusSource {
  readonly state: SyncState;
  readonly detail: string | null | undefined;
  subscribe(listener: () => void): () => void;
}

export interface SyncBadgeView {
  label: string;
  tone: Tone;
  /** Something is in progress. */
  busy: boolean;
}

const SYNC_BADGES: Record<SyncState, SyncBadgeView> = {
  updated: { label: "Actualizado", tone: "success", busy: false },
  offline: { label: "Sin conexión", tone: "warning", busy: false },
  syncing: { label: "Sincronizando", tone: "info", busy: true },
  error: { label: "Error / conflicto", tone: "neutral", busy: false },
};

export function syncBadge(state: SyncState | null): SyncBadgeView {
  return SYNC_BADGES[state ?? "updated"] ?? SYNC_BADGES.updated;
}

// ---- user ----------------------------------------------------------------------

/** The first letter of each of the first two words, upper-cased with Mexican Spanish rules. */
export function userInitials(displayName: string): string {
  return displayName
    .trim()
    .split(/\s+/u)
    .filter((word) => word !== "")
    .slice(0, 2)
    .map((word) => Array.from(word)[0] ?? "")
    .join("")
    .toLocaleUpperCase("es-MX");
}

export type Runtime = "desktop" | "web" | "mobile";

export function runtimeSubtitle(runtime: Runtime): string {
  return runtime === "desktop" ? "Aplicación" : "Navegador";
}
