// The sync status in the header: the offline engine's state, its detail as the
// tooltip, and the count of refused sales waiting for a person. Where kept
// sales can be reviewed, the badge opens "Ventas guardadas sin conexión".
import { useCallback, useSyncExternalStore } from "react";
import { Badge, Tooltip } from "../kit";
import { syncBadge, type SyncStatusSource } from "./shellState";

const noSubscription = () => () => undefined;

/** "1 venta por revisar", "3 ventas por revisar". */
export const conflictCountText = (count: number): string => (count === 1 ? "1 venta por revisar" : `${count} ventas por revisar`);

export function SyncBadge({ source, onOpen }: { source: SyncStatusSource | null; onOpen?: () => void }) {
  const subscribe = useCallback((listener: () => void) => (source ? source.subscribe(listener) : noSubscription()), [source]);
  const state = useSyncExternalStore(subscribe, () => source?.state ?? null);
  const detail = useSyncExternalStore(subscribe, () => source?.detail ?? null);
  const conflicts = useSyncExternalStore(subscribe, () => source?.conflictCount ?? 0);
  const view = syncBadge(state);
  const counted = conflicts > 0 ? conflictCountText(conflicts) : null;
  const name = [view.label, counted, detail].filter((part) => part !== null).join(". ");
  const badge = (
    <Badge tone={view.tone} dot pulse={view.busy}>
      {view.label}
      {conflicts > 0 ? (
        <span className="vk-sync__count" aria-hidden="true">
          {conflicts}
        </span>
      ) : null}
    </Badge>
  );
  if (onOpen) {
    // The live status stays announced on its own; the button says what it opens.
    return (
      <span className="vk-sync">
        <span role="status" className="vk-visually-hidden" aria-label={name}>
          {name}
        </span>
        <Tooltip content={detail ?? view.label} side="bottom">
          <button type="button" className="vk-sync--button" aria-label={`Ventas guardadas sin conexión. ${name}`} onClick={onOpen}>
            {badge}
          </button>
        </Tooltip>
      </span>
    );
  }
  const status = (
    <span className="vk-sync" tabIndex={detail ? 0 : undefined} role="status" aria-label={name}>
      {badge}
    </span>
  );
  return detail ? (
    <Tooltip content={detail} side="bottom">
      {status}
    </Tooltip>
  ) : (
    status
  );
}
