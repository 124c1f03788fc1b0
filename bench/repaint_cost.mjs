// What one repaint of the whole sale screen costs the page's main thread, and
// which element's shadow makes it dear. Without the DMA-BUF renderer
// (WEBKIT_DISABLE_DMABUF_RENDERER=1, or a machine where it cannot start)
// WebKit paints every update on the page's main thread; a cart change spans
// most of the window, and no script (nor the answer to a bridge message) runs
// until that paint ends. With the renderer, tiles are painted on their own
// threads and these figures show only the page's own work.
// The cost is the time from a change that covers the window to the first task
// after the frame that paints it (median of six), with no change, and with the
// box-shadow of each shadowed element switched off in turn.
//   WEBKIT_DISABLE_DMABUF_RENDERER=1 bash e2e/run-isolated.sh ../bench/repaint_cost.mjs
import { it } from "node:test";
import { openWindow } from "../e2e/lib/session.js";
import { cashierAtSale, ownerWithOpenShift } from "./cashier.mjs";
import { loadAverage } from "./processes.mjs";

const MEASURE = `const [done] = arguments;
(async () => {
  const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
  // A see-through cover over the window: changing it damages every pixel.
  const cover = document.createElement('div');
  cover.setAttribute('aria-hidden', 'true');
  cover.style.cssText = 'position:fixed;inset:0;pointer-events:none;z-index:2147483647';
  document.body.appendChild(cover);
  const style = document.createElement('style');
  document.head.appendChild(style);
  const repaint = async () => {
    const costs = [];
    for (let i = 0; i < 6; i++) {
      await sleep(150);
      cover.style.background = i % 2 ? 'rgba(0,0,0,0.001)' : 'rgba(255,255,255,0.001)';
      const start = performance.now();
      await new Promise((r) => requestAnimationFrame(r));
      await sleep(0);
      costs.push(performance.now() - start);
    }
    return Math.round(costs.sort((a, b) => a - b)[3]);
  };
  const describe = (e) => e.tagName.toLowerCase() + (e.classList[0] ? '.' + e.classList[0] : '');
  const shadowed = [...document.querySelectorAll('body *')].filter((e) => getComputedStyle(e).boxShadow !== 'none');
  const rows = [{ shadow: 'as shown', ms: await repaint() }];
  for (const element of shadowed) {
    element.style.setProperty('box-shadow', 'none', 'important');
    rows.push({ shadow: 'without ' + describe(element), ms: await repaint() });
    element.style.removeProperty('box-shadow');
  }
  style.textContent = '* { box-shadow: none !important }';
  rows.push({ shadow: 'without any', ms: await repaint() });
  style.remove();
  cover.remove();
  done(rows);
})();`;

it("repaint cost", { timeout: 5 * 60_000 }, async () => {
  await ownerWithOpenShift();
  const session = await openWindow();
  const { driver } = session;
  try {
    await cashierAtSale(driver);
    await driver.manage().setTimeouts({ script: 120000 });
    const size = await driver.executeScript("return `${innerWidth}x${innerHeight}`");
    for (const { shadow, ms } of await driver.executeAsyncScript(MEASURE)) {
      console.log(`repaint of the sale screen (${size}), box-shadow ${shadow}: ${ms} ms`);
    }
    console.log(`load average ${loadAverage()}`);
  } finally {
    await session.close();
  }
});
