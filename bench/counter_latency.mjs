// Counter latency in the real window against the stand-in service on loopback:
// scan-to-line (a keyboard-wedge scan's Enter to the cart showing the line) and
// price-to-charge (the cart change to "Cobrar · <total>"). Times are taken in
// the page (performance.now), so the driver's own round trips do not count.
// Each scan is also split into its phases: Enter to the lookup's first bridge
// message, the bridge round trips of the lookup (create, then send with the
// reply inline), the reply to the line in the cart, and the line to the next
// two animation frames (the frame that paints it has begun by the second).
// The line on the screen itself: a watcher of the cart's part of the X screen
// (bench/screen_watch.c) gives the first change after each Enter, the frame
// that shows the line; typing changes only the search field, and the charge
// button's new total is left out of the watched part.
// Along the way it reads the memory of the window's processes (proportional
// set size of each, the host's private memory, each process by kind of
// mapping and its threads) at the sign-in screen, at the sale screen, and
// after every 100 scans, with the page's element and image counts.
// Run with the e2e harness, which starts the display, keyring and service:
//   bash e2e/run-isolated.sh ../bench/counter_latency.mjs
// VESKAR_BENCH_SCANS sets the scans (default 100; 500 shows what grows with use).
import { availableParallelism } from "node:os";
import { it } from "node:test";
import { openWindow, waitFor } from "../e2e/lib/session.js";
import { cashierAtSale, ownerWithOpenShift } from "./cashier.mjs";
import { commandName, largestMappings, loadAverage, memoryReport, threadNames, windowProcesses } from "./processes.mjs";
import { watchScreen } from "./screen.mjs";
import { stats } from "./stats.mjs";

/** The scan's phases, each as median and p95: where the milliseconds between Enter and the painted line go. */
function scanPhases(phases) {
  const split = { toFirstMessage: [], create: [], send: [], replyToLine: [], lineToFrame: [], lineToPainted: [], otherMessages: [] };
  for (const scan of phases) {
    const create = scan.posts.find((entry) => entry.cmd === "plugin:http|fetch");
    const send = scan.posts.find((entry) => entry.cmd === "plugin:http|fetch_send");
    if (!create || !send || !send.done) continue;
    split.toFirstMessage.push(create.at - scan.enter);
    split.create.push(create.done - create.at);
    split.send.push(send.done - send.at);
    split.replyToLine.push(scan.line - send.done);
    split.lineToFrame.push(scan.frame - scan.line);
    split.lineToPainted.push(scan.painted - scan.line);
    split.otherMessages.push(scan.posts.length - 2);
  }
  return Object.fromEntries(
    Object.entries(split).map(([name, samples]) => {
      const { n, median, p95 } = samples.length ? stats(samples) : { n: 0, median: "-", p95: "-" };
      return [name, { n, median, p95 }];
    }),
  );
}

const SCANS = Number(process.env.VESKAR_BENCH_SCANS ?? 100);
const PRODUCTS = ["Leche entera 1 L", "Arroz blanco 1 kg", "Atún en agua", "Sopa de pasta codo"];

it("counter latency", { timeout: 15 * 60_000 }, async () => {
  const service = await ownerWithOpenShift();
  const codes = [];
  for (const name of PRODUCTS) codes.push(await service.codeOf(name));

  const session = await openWindow();
  const { driver } = session;
  try {
    const processes = windowProcesses(session.driverPid, "veskar-pos");
    // What the page itself holds: elements, images and the bytes of their sources.
    const pageCounts = () =>
      driver.executeScript(`const images = [...document.images];
        return { elements: document.getElementsByTagName('*').length, images: images.length,
                 imageSourceKb: Math.round(images.reduce((n, i) => n + i.currentSrc.length, 0) / 1024) };`);
    const report = async (stage) => console.log(`${memoryReport(stage, processes)}; page ${JSON.stringify(await pageCounts())}`);
    const { sale } = await cashierAtSale(driver, { atSignIn: () => report("at the sign-in screen") });
    await report("at the sale screen");
    // The charge button stays one element while its text follows the cart.
    const charge = await sale.cart.button(/^(Cobrar|Actualizar precio)/).element();
    await driver.executeScript(
      `const [field, cart, charge] = arguments;
       const bench = (window.__bench = { enter: 0, lineAt: 0, scan: [], price: [], phases: [], current: null, enters: [] });
       field.addEventListener('keydown', (e) => {
         if (e.key === 'Enter') {
           bench.enter = performance.now();
           bench.enters.push(performance.timeOrigin + bench.enter);
           bench.lineAt = 0;
           bench.current = { enter: bench.enter, posts: [] };
         }
       }, true);
       // Every bridge message of the scan, with the time it was posted and answered.
       const channel = window.webkit.messageHandlers.veskar;
       const post = channel.postMessage.bind(channel);
       channel.postMessage = (message) => {
         const scan = bench.current;
         const entry = scan && !scan.line ? { cmd: message.cmd, at: performance.now(), done: 0 } : null;
         if (entry) scan.posts.push(entry);
         const answer = post(message);
         if (entry) answer.then(() => (entry.done = performance.now()), () => (entry.done = performance.now()));
         return answer;
       };
       new MutationObserver(() => {
         const now = performance.now();
         if (bench.enter) {
           bench.scan.push(now - bench.enter);
           bench.enter = 0;
           bench.lineAt = now;
           const scan = bench.current;
           scan.line = now;
           requestAnimationFrame(() => {
             scan.frame = performance.now();
             requestAnimationFrame(() => {
               scan.painted = performance.now();
               bench.phases.push(scan);
             });
           });
           return;
         }
         if (bench.lineAt && charge.textContent.trim().startsWith('Cobrar · ')) {
           bench.price.push(now - bench.lineAt);
           bench.lineAt = 0;
         }
       }).observe(cart, { subtree: true, childList: true, characterData: true });`,
      await sale.search.element(),
      await sale.cart.element(),
      charge,
    );
    // The cart's lines on the screen: the list inside the cart, within the window, above the charge button.
    const lines = await driver.executeScript(
      `const [cart, charge] = arguments;
       const list = cart.querySelector('[role="list"], ul') ?? cart;
       const box = list.getBoundingClientRect();
       const bottom = Math.min(box.bottom, charge.getBoundingClientRect().top, window.innerHeight) - 4;
       return { x: window.screenX + box.left + 2, y: window.screenY + box.top + 2, width: box.width - 4, height: bottom - box.top - 2 };`,
      await sale.cart.element(),
      charge,
    );
    const screen = await watchScreen(lines);
    for (let i = 0; i < SCANS; i++) {
      // A fresh cart now and then keeps every line within its stock.
      // (and the emptied cart reaches the screen before the next Enter is timed).
      if (i > 0 && i % 20 === 0) {
        await sale.emptyCart();
        await new Promise((r) => setTimeout(r, 300));
      }
      const before = await driver.executeScript("return window.__bench.price.length");
      await sale.scan(codes[i % codes.length]);
      // The next scan waits for the verified price, as a cashier would see it.
      await waitFor(driver, `return window.__bench.price.length > ${before}`, 15000);
      if ((i + 1) % 100 === 0 && i + 1 < SCANS) await report(`after ${i + 1} scans`);
    }
    const { scan, price, phases, enters } = await driver.executeScript(
      "return { scan: window.__bench.scan, price: window.__bench.price, phases: window.__bench.phases, enters: window.__bench.enters }",
    );
    await new Promise((r) => setTimeout(r, 200));
    screen.stop();
    // Each Enter to the first change of the cart's lines before the next Enter.
    const onScreen = [];
    enters.forEach((enter, i) => {
      const next = enters[i + 1] ?? Infinity;
      const change = screen.changes.find((c) => c.at > enter && c.at < next);
      if (change) onScreen.push(change.at - enter);
    });
    const load = loadAverage();
    console.log(`scan-to-line ms: ${JSON.stringify(stats(scan))}; load average ${load}`);
    console.log(
      `scan-to-line on screen ms: ${JSON.stringify(stats(onScreen))} (${enters.length - onScreen.length} scans without a change seen; region ${JSON.stringify(lines)})`,
    );
    console.log(`cart change to "Cobrar · <total>" ms: ${JSON.stringify(stats(price))}; load average ${load}`);
    console.log(`scan phases ms (medians, p95): ${JSON.stringify(scanPhases(phases))}`);
    // A moment for the last replies to be let go, as a counter between customers.
    await new Promise((r) => setTimeout(r, 2000));
    await report(`at the sale screen after ${SCANS} scans`);
    // WebKit looks at its memory every few seconds and lets go of what it can:
    // the same screen after the pause between two customers.
    await new Promise((r) => setTimeout(r, 12000));
    await report(`at the sale screen after ${SCANS} scans and 12 s idle`);
    for (const pid of [processes.host, ...processes.web]) {
      console.log(`process ${pid} (${commandName(pid)}), largest mappings (MiB): ${largestMappings(pid).join(", ")}`);
      console.log(`process ${pid} (${commandName(pid)}), threads: ${threadNames(pid).join(", ")}`);
    }
    console.log(`load average ${loadAverage()}; cores ${availableParallelism()}`);
  } finally {
    await session.close();
  }
});
