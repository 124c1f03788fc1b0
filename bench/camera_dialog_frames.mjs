// Per-frame cost of the camera dialog in the real window, on the page's own
// code path: the fake camera (a 1280 × 720 canvas stream) plays in the
// dialog's video, and each frame is timed from the dialog's copy of the video
// to a canvas (grab, grey levels as text, the message check) to the host's
// answer of `barcode_decode_frame` (bridge and decode). Frames of an empty
// shelf (no code: the reader's slowest case) while the dialog aims, then
// frames of a label, two per reading session ("Escanear otro código" starts
// the next). Times are taken in the page (performance.now).
// Run with the e2e harness, which starts the display, keyring and service:
//   bash e2e/run-isolated.sh ../bench/camera_dialog_frames.mjs
import { it } from "node:test";
import { openWindow, waitFor } from "../e2e/lib/session.js";
import { cashierAtSale, ownerWithOpenShift } from "./cashier.mjs";
import { CameraDialog, barsOf, installFakeCamera, showLabel } from "../e2e/lib/pages/camera.js";
import { stats } from "./stats.mjs";

const EMPTY_FRAMES = Number(process.env.VESKAR_BENCH_FRAMES ?? 60);
const LABEL_SESSIONS = Number(process.env.VESKAR_BENCH_SESSIONS ?? 10);

it("camera dialog frames", { timeout: 15 * 60_000 }, async () => {
  const service = await ownerWithOpenShift();
  const milk = await service.codeOf("Leche entera 1 L");
  const session = await openWindow();
  const { driver } = session;
  try {
    const { sale } = await cashierAtSale(driver);
    await installFakeCamera(driver);
    // Hooks on the prototypes, which outlive the page's wrapper objects.
    await driver.executeScript(`
      const bench = (window.__bench = { grabAt: 0, sentAt: 0, grab: [], bridge: [], total: [], withCode: [] });
      const draw = CanvasRenderingContext2D.prototype.drawImage;
      CanvasRenderingContext2D.prototype.drawImage = function (source, ...rest) {
        if (source instanceof HTMLVideoElement) bench.grabAt = performance.now();
        return draw.call(this, source, ...rest);
      };
      const channel = Object.getPrototypeOf(window.webkit.messageHandlers.veskar);
      const post = channel.postMessage;
      channel.postMessage = function (message) {
        const answer = post.call(this, message);
        if (message.cmd !== "barcode_decode_frame" || !bench.grabAt) return answer;
        const grabAt = bench.grabAt, sentAt = performance.now();
        bench.grabAt = 0;
        answer.then((reads) => {
          const now = performance.now();
          bench.grab.push(sentAt - grabAt);
          bench.bridge.push(now - sentAt);
          bench.total.push(now - grabAt);
          bench.withCode.push(reads.length > 0);
        });
        return answer;
      };`);
    const camera = new CameraDialog(driver);
    await showLabel(driver, null);
    await camera.open();
    await waitFor(driver, `return window.__bench.total.length >= ${EMPTY_FRAMES}`, EMPTY_FRAMES * 400 + 10000);
    await showLabel(driver, barsOf(milk, "EAN13"), 90);
    for (let round = 0; round < LABEL_SESSIONS; round++) {
      await camera.waitForStatus(/^Producto encontrado ✓/);
      if (round + 1 < LABEL_SESSIONS) await camera.scanAnother();
    }
    await camera.close();
    const bench = await driver.executeScript("return window.__bench");
    const pick = (samples, withCode) => samples.filter((_, i) => bench.withCode[i] === withCode);
    console.log(`camera dialog frames of 1280 × 720 in the real window (ms):`);
    for (const [name, samples] of [
      ["page work (grab, grey levels, check)", bench.grab],
      ["bridge and host decode", bench.bridge],
      ["whole frame", bench.total],
      ["  whole frame, no code in view", pick(bench.total, false)],
      ["  whole frame, a code read", pick(bench.total, true)],
    ])
      console.log(`  ${name.padEnd(40)} ${JSON.stringify(stats(samples))}`);
  } finally {
    await session.close();
  }
});
