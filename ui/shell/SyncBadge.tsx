// The sync status in the header: the offline engine's state, its detail as the tooltip.
import { useCallback, useSyncExternalStore } from "react";
import { Badge, Tooltip } from "../kit";
import { syncBadge, type SyncStatusSource } from "./shellState";

const noSubscription = () => () => undefined;

export function SyncBadge({ source }: { source: SyncStatusSource | null }) {
  const subscribe = useCallback((listener: () => void) => (source ? source.subscribe(listener) : noSubscription()), [source]);
  const state = useSyncExternalStore(subscribe, () => source?.state ?? null);
  const detail = useSyncExternalStore(subscribe, () => source?.detail ?? null);
  const view = syncBadge(state);
  const badge = (
    <span className="vk-sync" tabIndex={detail ? 0 : undefined} role="status" aria-label={detail ? `${view.label}. ${detail}` : view.label}>
      <Badge tone={view.tone} dot pulse={view.busy}>
        {view.label}
      </Badge>
    </span>
  );
  return detail ? (
    <Tooltip content={detail} side="bottom">
      {badge}
    </Tooltip>
  ) : (
    badge
  );
}
