// The marks the start-up benches read: "veskar:painted:<screen>" in the page's
// performance timeline once the first frame that shows the screen has been
// drawn. A mark is only a timestamp; it changes nothing on screen.
import { useEffect } from "react";

export type PaintedScreen = "sign-in" | "sale-ready";

export const paintedMarkName = (screen: PaintedScreen): string => `veskar:painted:${screen}`;

/** Marks `screen` after the next frame: its callback runs before the frame is drawn, the task after it once it is. */
export function markPainted(screen: PaintedScreen): void {
  if (typeof performance === "undefined" || typeof requestAnimationFrame === "undefined") return;
  const name = paintedMarkName(screen);
  requestAnimationFrame(() =>
    setTimeout(() => {
      if (performance.getEntriesByName(name).length === 0) performance.mark(name);
    }, 0),
  );
}

/** Marks `screen` the first time `shown` is true. */
export function usePaintedMark(screen: PaintedScreen, shown = true): void {
  useEffect(() => {
    if (shown) markPainted(screen);
  }, [screen, shown]);
}
