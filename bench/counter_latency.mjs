// Counter latency in the real window against the stand-in service on loopback:
// scan-to-line (a keyboard-wedge scan's Enter to the cart showing the line) and
// price-to-charge (the cart change to "Cobrar · <total>"). Times are taken in
// the page (performance.now), so the driver's own round trips do not count.
// Run with the e2e harness, which starts the display, keyring and service:
//   VESKAR_BUILD_DIR=build bash e2e/run.sh ../bench/counter_latency.mjs
import { it } from "node:test";
import { openWindow, waitFor } from "../e2e/lib/session.js";
import { serviceSession } from "../e2e/lib/service.js";
import { openModule, signInToShell } from "../e2e/lib/ui.js";

const SCANS = Number(process.env.VESKAR_BENCH_SCANS ?? 100);
const SEARCH = "input[placeholder='Nombre o código de barras…']";
const PRODUCTS = ["Leche entera 1 L", "Arroz blanco 1 kg", "Atún en agua", "Sopa de pasta codo"];

function stats(samples) {
  const sorted = [...samples].sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  return { n: sorted.length, median: at(0.5).toFixed(1), p95: at(0.95).toFixed(1), max: sorted.at(-1).toFixed(1) };
}

it("counter latency", { timeout: 15 * 60_000 }, async () => {
  const service = await serviceSession("dueno@demo.veskar.mx", "Esperanza2026");
  await service.ensureOpenShift();
  const codes = [];
  for (const name of PRODUCTS) codes.push(await service.codeOf(name));

  const session = await openWindow();
  const { driver } = session;
  try {
    await waitFor(driver, "return !!document.querySelector('input[name=email]')", 20000);
    await signInToShell(driver, "cajero@demo.veskar.mx", "Cajero2026");
    await openModule(driver, "Venta");
    await waitFor(driver, `return !!document.querySelector(${JSON.stringify(SEARCH)})`, 20000);
    await driver.executeScript(
      `const bench = (window.__bench = { enter: 0, lineAt: 0, scan: [], price: [] });
       document.querySelector(arguments[0]).addEventListener('keydown', (e) => {
         if (e.key === 'Enter') { bench.enter = performance.now(); bench.lineAt = 0; }
       }, true);
       new MutationObserver(() => {
         const now = performance.now();
         if (bench.enter) { bench.scan.push(now - bench.enter); bench.enter = 0; bench.lineAt = now; return; }
         const charge = document.querySelector('.vk-sale-cart__charge');
         if (bench.lineAt && charge && charge.textContent.trim().startsWith('Cobrar · ')) {
           bench.price.push(now - bench.lineAt);
           bench.lineAt = 0;
         }
       }).observe(document.querySelector('.vk-sale-cart'), { subtree: true, childList: true, characterData: true });`,
      SEARCH,
    );
    const field = await driver.findElement({ css: SEARCH });
    for (let i = 0; i < SCANS; i++) {
      if (i > 0 && i % 20 === 0) {
        // A fresh cart now and then keeps every line within its stock.
        await driver.executeScript("window.confirm = () => true; [...document.querySelectorAll('button')].find((b) => b.textContent.trim() === 'Vaciar carrito').click()");
        await waitFor(driver, "return document.querySelectorAll('.vk-sale-line').length === 0");
      }
      const before = await driver.executeScript("return window.__bench.price.length");
      await field.sendKeys(codes[i % codes.length], "\uE007");
      // The next scan waits for the verified price, as a cashier would see it.
      await waitFor(driver, `return window.__bench.price.length > ${before}`, 15000);
    }
    const { scan, price } = await driver.executeScript("return { scan: window.__bench.scan, price: window.__bench.price }");
    console.log(`scan-to-line ms: ${JSON.stringify(stats(scan))}`);
    console.log(`cart change to "Cobrar · <total>" ms: ${JSON.stringify(stats(price))}`);
  } finally {
    await session.close();
  }
});
