// The forced layout of text in sizes and weights not drawn before, in the
// real window, with the font list each platform gets: `system-ui, sans-serif`
// (what a page without the host's platform mark uses, and Windows) against
// `sans-serif` (what the Linux mark selects). WebKitGTK resolves a family once
// per new size and weight; a family fontconfig does not know fails that
// lookup every time. Each round draws one block of fresh sizes per list, in
// turned order, and times the layout the block forces.
// Run with the e2e harness: bash e2e/run-isolated.sh ../bench/font_layout.mjs
// VESKAR_BENCH_ROUNDS sets the rounds (default 10).
import { mkdirSync, writeFileSync } from "node:fs";
import path from "node:path";
import { it } from "node:test";
import { openWindow, screenshotDir } from "../e2e/lib/session.js";
import { App } from "../e2e/lib/pages/index.js";
import { stats } from "./stats.mjs";

const ROUNDS = Number(process.env.VESKAR_BENCH_ROUNDS ?? 10);
const LISTS = { systemUi: "system-ui, sans-serif", sansSerif: "sans-serif" };

// One block of texts in `sizes` fresh sizes × four weights; answers the milliseconds of the forced layout.
const FORCED_LAYOUT = `
  const [family, first, sizes] = arguments;
  const block = document.createElement("div");
  block.style.cssText = "position:absolute;left:0;top:0;visibility:hidden;font-family:" + family;
  for (let i = 0; i < sizes; i++) {
    for (const weight of [400, 500, 600, 700]) {
      const line = document.createElement("p");
      line.style.cssText = "margin:0;font-size:" + (first + i * 0.01).toFixed(2) + "px;font-weight:" + weight;
      line.textContent = "Cobrar $1,234.50 · Búsqueda de producto";
      block.appendChild(line);
    }
  }
  const started = performance.now();
  document.body.appendChild(block);
  void block.offsetHeight;
  const ms = performance.now() - started;
  block.remove();
  return { ms, platform: document.documentElement.getAttribute("data-platform"), body: getComputedStyle(document.body).fontFamily };`;

it(
  "forced layout of new font sizes and weights, by font list",
  { timeout: 10 * 60_000 },
  async () => {
    const { driver, close } = await openWindow();
    try {
      await new App(driver).startSignedOut();
      const samples = { systemUi: [], sansSerif: [] };
      let page = null;
      for (let round = 0; round < ROUNDS; round++) {
        const order =
          round % 2 === 0
            ? ["systemUi", "sansSerif"]
            : ["sansSerif", "systemUi"];
        for (const [k, which] of order.entries()) {
          // Sizes no earlier block drew: 12.00 px upwards, a new hundredth for every text.
          const first = 12 + (round * 2 + k) * 0.2;
          page = await driver.executeScript(
            FORCED_LAYOUT,
            LISTS[which],
            first,
            5,
          );
          samples[which].push(page.ms);
        }
      }
      const summary = {
        rounds: ROUNDS,
        textsPerBlock: 20,
        pagePlatform: page?.platform ?? null,
        bodyFontFamily: page?.body ?? null,
        systemUi: stats(samples.systemUi),
        sansSerif: stats(samples.sansSerif),
      };
      console.log(JSON.stringify(summary, null, 2));
      mkdirSync(screenshotDir, { recursive: true });
      writeFileSync(
        path.join(screenshotDir, "font_layout.json"),
        JSON.stringify({ summary, samples }, null, 2),
      );
    } finally {
      await close();
    }
  },
);
