import { it } from "node:test";
import { openWindow } from "../e2e/lib/session.js";
import { serviceSession } from "../e2e/lib/service.js";
import { App } from "../e2e/lib/pages/index.js";
const LOOP = `const done = arguments[arguments.length - 1]; const css = arguments[0];
  let style = null; if (css) { style = document.createElement('style'); style.textContent = css; document.head.appendChild(style); }
  const dot = document.createElement('div'); dot.style.cssText = 'position:fixed;left:700px;top:400px;width:4px;height:4px;background:red;z-index:99';
  document.body.appendChild(dot);
  setTimeout(() => {
  const times = []; let n = 0; const start = performance.now();
  const step = (t) => { times.push(t); dot.style.background = n++ % 2 ? 'red' : 'blue'; if (t - start < 2000) requestAnimationFrame(step); else { dot.remove(); if (style) style.remove(); const d = times.slice(1).map((x, i) => x - times[i]).sort((a, b) => a - b); done({ frames: d.length, median: Math.round(d[Math.floor(d.length / 2)]), p90: Math.round(d[Math.floor(d.length * 0.9)]) }); } };
  requestAnimationFrame(step); }, 300);`;
it("sale fps", { timeout: 300000 }, async () => {
  const service = await serviceSession("dueno@demo.veskar.mx", "Esperanza2026");
  await service.ensureOpenShift();
  const { driver, close } = await openWindow();
  try {
    const app = new App(driver);
    await app.startSignedOut();
    await app.signInToShell("cajero@demo.veskar.mx", "Cajero2026");
    const sale = await app.openSale();
    await sale.waitUntilReady();
    for (const code of ["7501055000180", "7501055000259"]) { await sale.scan(code); await new Promise((r) => setTimeout(r, 500)); }
    const cases = { plain: "", noShadow: "* { box-shadow: none !important }", noScroll: ".vk-shell__main, .vk-shell__sidebar { overflow: hidden !important }", noRadius: "* { border-radius: 0 !important }", hideResults: "[aria-label=Productos] { visibility: hidden }" };
    for (const [name, css] of Object.entries(cases)) console.log(`${name}: ${JSON.stringify(await driver.executeAsyncScript(LOOP, css))}`);
    console.log(`plain again: ${JSON.stringify(await driver.executeAsyncScript(LOOP, ""))}`);
  } finally { await close(); }
});
