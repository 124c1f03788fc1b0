import { it } from "node:test";
import { openWindow } from "../e2e/lib/session.js";
import { serviceSession } from "../e2e/lib/service.js";
import { App } from "../e2e/lib/pages/index.js";
it("scan timeline", { timeout: 300000 }, async () => {
  const service = await serviceSession("dueno@demo.veskar.mx", "Esperanza2026");
  await service.ensureOpenShift();
  const codes = [];
  for (const name of ["Leche entera 1 L", "Arroz blanco 1 kg", "Atún en agua", "Sopa de pasta codo"]) codes.push(await service.codeOf(name));
  const { driver, close } = await openWindow();
  try {
    const app = new App(driver);
    await app.startSignedOut();
    await app.signInToShell("cajero@demo.veskar.mx", "Cajero2026");
    const sale = await app.openSale();
    await sale.waitUntilReady();
    for (let i = 0; i < 4; i++) { await sale.scan(codes[i]); await new Promise((r) => setTimeout(r, 500)); }
    await driver.executeScript(`const field = document.activeElement; const cart = document.querySelector('[aria-label=Carrito]');
      field.addEventListener('keydown', (e) => { if (e.key !== 'Enter') return; const t0 = performance.now(); const ev = []; window.__tl = ev;
        let last = t0; const tick = () => { const now = performance.now(); if (now - last > 3) ev.push('busy ' + Math.round(last - t0) + '-' + Math.round(now - t0)); last = now; if (now - t0 < 250) setTimeout(tick, 0); }; setTimeout(tick, 0);
        const raf = () => { ev.push('raf ' + Math.round(performance.now() - t0)); if (performance.now() - t0 < 250) requestAnimationFrame(raf); }; requestAnimationFrame(raf);
        const mo = new MutationObserver(() => { ev.push('dom ' + Math.round(performance.now() - t0)); }); mo.observe(document.body, { subtree: true, childList: true, characterData: true, attributes: true }); setTimeout(() => mo.disconnect(), 250);
      }, true);`);
    for (let i = 0; i < 5; i++) {
      await sale.scan(codes[i % 4]);
      await new Promise((r) => setTimeout(r, 600));
      const tl = await driver.executeScript("return window.__tl");
      const compact = []; for (const e of tl) { if (e.startsWith('dom') && compact.at(-1) && compact.at(-1).startsWith('dom')) continue; compact.push(e); }
      console.log(`scan ${i}: ${compact.join(" | ")}`);
    }
  } finally { await close(); }
});
