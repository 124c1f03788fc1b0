// Camera frame cost in the real window: for each 1280 × 720 frame, the
// page's work (copy to a canvas, grey levels as text) and the round trip of
// `barcode_decode_frame` through the bridge, timed in the page. Half the
// frames hold an EAN-13 label (upright or turned 90°), half hold none.
// The scene is 1280 × 720; the grabbed frame is scaled to the given width
// (16:9), as the camera dialog scales frames before sending them.
// Run under a display, e.g.:
//   xvfb-run -a dbus-run-session -- node bench/camera_frame.mjs [frames] [width]
// The host is $VESKAR_HOST_BIN, else veskar-pos in $VESKAR_BUILD_DIR (default build/).
import { barsOf } from "../e2e/lib/pages/camera.js";
import { openWindow } from "../e2e/lib/session.js";
import { stats } from "./stats.mjs";

const frames = Number(process.argv[2] ?? 60);
const width = Number(process.argv[3] ?? 1280);
const height = Math.round((width * 9) / 16);
const bars = barsOf("7501234567893", "EAN13");

const session = await openWindow();
try {
  await session.driver.manage().setTimeouts({ script: 10 * 60_000 });
  const result = await session.driver.executeAsyncScript(
    `const [bars, frames, W, H, done] = arguments;
     const table = Uint8Array.from("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/", (c) => c.charCodeAt(0));
     const scene = document.createElement("canvas");
     scene.width = 1280; scene.height = 720;
     const paint = scene.getContext("2d");
     const grab = document.createElement("canvas");
     grab.width = W; grab.height = H;
     const context = grab.getContext("2d", { willReadFrequently: true });
     function draw(withCode, turned) {
       paint.setTransform(1, 0, 0, 1, 0, 0);
       paint.fillStyle = "#959595"; paint.fillRect(0, 0, 1280, 720);
       if (!withCode) return;
       paint.translate(640, 360);
       if (turned) paint.rotate(Math.PI / 2);
       const width = (bars.length + 20) * 3;
       paint.fillStyle = "#ececec"; paint.fillRect(-width / 2, -70, width, 140);
       paint.fillStyle = "#181818";
       for (let m = 0; m < bars.length; m++) if (bars[m] === "1") paint.fillRect(-width / 2 + (10 + m) * 3, -55, 3, 110);
     }
     (async () => {
       const page = [], total = [], reads = { right: 0, wrong: 0, none: 0 };
       for (let i = 0; i < frames; i++) {
         const withCode = i % 2 === 0;
         draw(withCode, i % 4 === 2);
         const start = performance.now();
         context.drawImage(scene, 0, 0, W, H);
         const { data } = context.getImageData(0, 0, W, H);
         const grey = new Uint8Array(W * H);
         for (let p = 0, o = 0; p < grey.length; p++, o += 4) grey[p] = (data[o] * 306 + data[o + 1] * 601 + data[o + 2] * 117) >> 10;
         // One base64 digit per pixel, its grey level in 64 steps, as the camera dialog sends it.
         const out = new Uint8Array(grey.length);
         for (let k = 0; k < grey.length; k++) out[k] = table[grey[k] >> 2];
         const pixels = new TextDecoder().decode(out);
         const grabbed = performance.now();
         const answer = await window.webkit.messageHandlers.veskar.postMessage({ cmd: "barcode_decode_frame", args: { width: W, height: H, pixels } });
         total.push(performance.now() - start);
         page.push(grabbed - start);
         const text = answer[0] ? answer[0].text : null;
         if (withCode ? text === "7501234567893" : text === null) reads.right++;
         else if (text === null) reads.none++;
         else reads.wrong++;
       }
       done({ page, total, reads });
     })().catch((error) => done({ error: String(error) }));`,
    bars,
    frames,
    width,
    height,
  );
  if (result.error) throw new Error(result.error);
  console.log(
    `frames of ${width} × ${height} read as drawn: ${JSON.stringify(result.reads)} of ${frames}`,
  );
  console.log(
    `page work per frame (canvas copy, grey levels as text) ms: ${JSON.stringify(stats(result.page))}`,
  );
  console.log(
    `whole frame (page work + bridge + host decode) ms: ${JSON.stringify(stats(result.total))}`,
  );
} finally {
  await session.close();
}
