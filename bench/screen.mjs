// What the screen itself shows, for the real-window benches: the page's own
// clock says when it finished a frame, not when the window showed it, and
// without a GPU the two are tens of milliseconds apart (hundreds for a
// start's first frame). bench/screen_watch.c prints every change of a region.
import { spawn } from "node:child_process";
import path from "node:path";
import { buildDir } from "../e2e/lib/session.js";

export const watchBinary = path.join(buildDir, "bench", "screen_watch");

/**
 * Every change of the screen (or of `region`, {x, y, width, height} in screen
 * pixels) from now on, as { at: epoch ms, differing: sampled points off the
 * region's first pixel, 0 for one flat colour }.
 */
export async function watchScreen(region = null) {
  const area = region ? [region.x, region.y, region.width, region.height].map((n) => String(Math.round(n))) : [];
  const watcher = spawn(watchBinary, ["900", ...area], { stdio: ["ignore", "pipe", "inherit"] });
  const changes = [];
  let rest = "";
  watcher.stdout.on("data", (chunk) => {
    const lines = (rest + chunk).split("\n");
    rest = lines.pop();
    for (const line of lines) {
      const [at, differing] = line.split(" ").map(Number);
      changes.push({ at, differing });
    }
  });
  // Its first line is the screen as it was: wait for it, so no change is missed.
  while (changes.length === 0 && watcher.exitCode === null) await new Promise((r) => setTimeout(r, 5));
  if (changes.length === 0) throw new Error("screen_watch did not start");
  return {
    changes,
    /** The first change at or after `since` (epoch ms) with at least `differing` points off, waiting up to `timeoutMs`. */
    async shownAfter(since, { differing = 0, timeoutMs = 5000 } = {}) {
      const deadline = Date.now() + timeoutMs;
      for (;;) {
        const change = changes.find((c) => c.at >= since && c.differing >= differing);
        if (change || Date.now() > deadline) return change ? change.at : null;
        await new Promise((r) => setTimeout(r, 20));
      }
    },
    stop: () => watcher.kill(),
  };
}
