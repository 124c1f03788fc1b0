// Small pure pieces of the shell: work-in-progress flags, the sync badge, the
// user's initials and the runtime subtitle.
import type { Runtime, WorkFlags } from "../core/modules/contract";
import type { SyncState } from "../core/offline/engine";
import type { KeptSale, ReviewView } from "../core/offline/keptSales";
import type { Tone } from "../kit";

// ---- work in progress --------------------------------------------------------

/** Work in progress by module identifier: each screen reports its own. */
export type WorkByModule = Readonly<Record<string, WorkFlags>>;

export function combineWork(work: WorkByModule): WorkFlags {
  const all = Object.values(work);
  return { pending: all.some((flags) => flags.pending), locked: all.some((flags) => flags.locked) };
}

// ---- sync status -------------------------------------------------------------

/**
 * What the sync badge reads from the offline engine: the current state and
 * its Spanish detail, and a subscription run after every status change.
 */
export interface SyncStatusSource {
  readonly state: SyncState;
  readonly detail: string | null | undefined;
  subscribe(listener: () => void): () => void;
  /** Kept sales not yet recorded by the service (the desktop's offline store). */
  unsyncedSales?(): Promise<number>;
  /** Refused kept sales waiting for a person. */
  readonly conflictCount?: number;
  /** The kept sales for review, and the settling of a refused one (the desktop's offline store). */
  keptSales?(view: ReviewView): Promise<KeptSale[]>;
  settleConflict?(id: string, outcome: "recharged" | "discarded", note: string): Promise<void>;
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

export function runtimeSubtitle(runtime: Runtime): string {
  return runtime === "desktop" ? "Aplicación" : "Navegador";
}
