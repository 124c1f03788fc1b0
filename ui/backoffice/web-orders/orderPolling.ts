// The list's refresh rhythm: every 30 seconds while the window is visible and at once when it
// becomes visible again; nothing while hidden or minimised, one refresh at a time.
export const REFRESH_INTERVAL_MS = 30_000;

export interface PollingDocument {
  readonly visibilityState: DocumentVisibilityState;
  addEventListener(type: "visibilitychange", listener: () => void): void;
  removeEventListener(type: "visibilitychange", listener: () => void): void;
}

/** Starts the rhythm (the first refresh is the caller's); answers the stop function. */
export function startOrderPolling(refresh: () => Promise<void>, doc: PollingDocument = document): () => void {
  let running = false;
  const tick = () => {
    if (running || doc.visibilityState !== "visible") return;
    running = true;
    void refresh().finally(() => {
      running = false;
    });
  };
  const onVisibility = () => {
    if (doc.visibilityState === "visible") tick();
  };
  const timer = setInterval(tick, REFRESH_INTERVAL_MS);
  doc.addEventListener("visibilitychange", onVisibility);
  return () => {
    clearInterval(timer);
    doc.removeEventListener("visibilitychange", onVisibility);
  };
}
