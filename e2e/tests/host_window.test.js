// The real window: embedded interface, bridge commands, platform operations.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { execFileSync } from "node:child_process";
import path from "node:path";
import { buildDir, callHost, openWindow, saveScreenshot, waitFor } from "../lib/session.js";

describe("the desktop window", () => {
  let session;
  before(async () => {
    session = await openWindow();
    await waitFor(session.driver, "return document.readyState === 'complete' && !!document.querySelector('#root > *')");
  });
  after(async () => session?.close());

  it("serves the interface from the embedded resources with the theme bootstrap", async () => {
    const { driver } = session;
    assert.equal(await driver.getTitle(), "VESKAR POS");
    const page = await driver.executeScript(`return {
      url: location.href,
      lang: document.documentElement.lang,
      theme: document.documentElement.getAttribute('data-theme'),
      description: document.querySelector('meta[name=description]').content,
      scripts: [...document.scripts].map((s) => s.getAttribute('src')),
      styles: [...document.querySelectorAll('link[rel=stylesheet]')].map((l) => l.getAttribute('href')),
      platform: document.documentElement.getAttribute('data-platform'),
      font: getComputedStyle(document.body).fontFamily,
    }`);
    assert.match(page.url, /^veskar:\/\/localhost\//);
    assert.equal(page.lang, "es");
    assert.ok(["light", "dark"].includes(page.theme));
    assert.equal(page.description, "VESKAR POS Desktop");
    assert.equal(page.scripts[0], "/theme-init.js");
    assert.match(page.scripts[1], /^\/assets\/index-[\w-]+\.js$/);
    assert.match(page.styles[0], /^\/assets\/index-[\w-]+\.css$/);
    // The host marks the platform before the page runs; on Linux the text is drawn with the generic family directly.
    assert.equal(page.platform, "linux");
    assert.equal(page.font, "sans-serif");
    await saveScreenshot(driver, "host-start-page");
  });

  it("answers unknown paths with the page and enforces the security policy", async () => {
    const { driver } = session;
    const result = await driver.executeAsyncScript(`const done = arguments[0];
      (async () => {
        const workspace = await fetch('/app/mi-negocio/venta').then((r) => r.text());
        let inlineRan = false;
        window.__inline = () => { inlineRan = true; };
        const s = document.createElement('script');
        s.textContent = 'window.__inline()';
        document.head.appendChild(s);
        await new Promise((r) => setTimeout(r, 100));
        let evalBlocked = false;
        try { eval('1'); } catch (e) { evalBlocked = true; }
        done({ isPage: workspace.includes('id="root"'), inlineRan, evalBlocked });
      })();`);
    assert.equal(result.isPage, true);
    assert.equal(result.inlineRan, false);
    assert.equal(result.evalBlocked, true);
  });

  it("runs offline store commands and rejects bad arguments before the handler", async () => {
    const { driver } = session;
    assert.deepEqual(await callHost(driver, "offline_initialize"), { ok: true, value: 1 });
    const scope = { organizationId: "org-1", branchId: "branch-1", registerId: "reg-1" };
    const input = {
      id: "3f0c8a52-6a4e-4b7e-9a4b-2f0d8b1c9e01",
      scope,
      kind: "complete_sale",
      payload: { b: 1, a: [1, 2] },
      createdAt: "2026-12-14T10:00:00.000Z",
      dependsOn: [],
    };
    assert.deepEqual(await callHost(driver, "offline_enqueue", { input }), { ok: true, value: null });
    const ready = await callHost(driver, "offline_list_ready_all");
    assert.equal(ready.ok, true);
    assert.equal(ready.value.length, 1);
    assert.equal(ready.value[0].id, input.id);
    assert.deepEqual(ready.value[0].payload, { a: [1, 2], b: 1 });
    assert.deepEqual(await callHost(driver, "offline_queue_summary"), { ok: true, value: [1, 0] });
    const worker = await callHost(driver, "offline_list_ready", { scope });
    assert.equal(worker.ok, true);
    assert.equal(worker.value.length, 1);

    const badScope = await callHost(driver, "offline_enqueue", { input: { ...input, scope: { ...scope, branchId: "a b" } } });
    assert.deepEqual(badScope, { ok: false, error: "El alcance local de sincronización no es válido." });
    const missing = await callHost(driver, "hardware_diagnose", { deviceId: "d1", driver: "simulator" });
    assert.equal(missing.ok, false);
    assert.match(missing.error, /hardware_diagnose/);
    assert.match(missing.error, /capability/);
    const range = await callHost(driver, "hardware_print_receipt", { deviceId: "d1", driver: "simulator", widthMm: 300, copies: 1 });
    assert.equal(range.ok, false);
    assert.match(range.error, /widthMm/);
    const unknown = await callHost(driver, "offline_drop_everything");
    assert.equal(unknown.ok, false);

    // Settled, so the sync engine of the windows that follow (same store) never replays this made-up sale.
    const settled = { id: input.id, state: "synced", detail: null, conflict: null, updatedAt: "2026-12-14T10:00:01.000Z" };
    assert.deepEqual(await callHost(driver, "offline_transition", settled), { ok: true, value: null });
    assert.deepEqual(await callHost(driver, "offline_queue_summary"), { ok: true, value: [0, 0] });
  });

  it("refuses a message over the size or nesting limit with one text before any command runs", async () => {
    const { driver } = session;
    // Posted straight to the channel, past the page's own check of the same limits.
    const post = (script) =>
      driver.executeAsyncScript(
        `const done = arguments[0];
         const input = { id: "op-limit", scope: { organizationId: "o", branchId: "b", registerId: "r" }, kind: "complete_sale",
                         payload: null, createdAt: "2026-12-14T10:00:00.000Z", dependsOn: [] };
         ${script}
         window.webkit.messageHandlers.veskar.postMessage({ cmd: "offline_enqueue", args: { input } })
           .then((value) => done({ ok: true, value: value === undefined ? null : value }))
           .catch((error) => done({ ok: false, error: String(error && error.message ? error.message : error) }));`,
      );
    assert.deepEqual(await post(`input.payload = "x".repeat(32 * 1024 * 1024);`), {
      ok: false,
      error: "mensaje del puente demasiado grande: más de 33554432 bytes",
    });
    assert.deepEqual(await post(`let v = 1; for (let i = 0; i < 5000; i++) v = [v]; input.payload = v;`), {
      ok: false,
      error: "mensaje del puente demasiado anidado: más de 160 niveles",
    });
    assert.deepEqual(await callHost(driver, "offline_queue_summary"), { ok: true, value: [0, 0] });
  });

  it("keeps the session token in the Secret Service and answers the hardware simulator", async () => {
    const { driver } = session;
    // Whatever an earlier suite left in the vault goes first; a missing credential reads as null.
    assert.deepEqual(await callHost(driver, "secure_session_delete"), { ok: true, value: null });
    assert.deepEqual(await callHost(driver, "secure_session_get"), { ok: true, value: null });
    const token = "tok-ñ-😀-" + "x".repeat(40);
    assert.deepEqual(await callHost(driver, "secure_session_set", { token }), { ok: true, value: null });
    assert.deepEqual(await callHost(driver, "secure_session_get"), { ok: true, value: token });
    const tooLong = await callHost(driver, "secure_session_set", { token: "y".repeat(1281) });
    assert.deepEqual(tooLong, {
      ok: false,
      error: "Attribute 'password encoded as UTF-16' is longer than platform limit of 2560 chars",
    });
    assert.deepEqual(await callHost(driver, "secure_session_get"), { ok: true, value: token });
    assert.deepEqual(await callHost(driver, "secure_session_delete"), { ok: true, value: null });
    assert.deepEqual(await callHost(driver, "secure_session_delete"), { ok: true, value: null });
    assert.deepEqual(await callHost(driver, "secure_session_get"), { ok: true, value: null });

    assert.deepEqual(await callHost(driver, "hardware_read_weight", { deviceId: "scale-1", driver: "simulator" }), {
      ok: true,
      value: "0.350",
    });
    assert.deepEqual(await callHost(driver, "hardware_open_drawer", { deviceId: "drawer-1", driver: "native_drawer", reason: "test" }), {
      ok: true,
      value: { ok: false, message: "El cajón físico requiere instalación y prueba con el dispositivo." },
    });
    assert.deepEqual(
      await callHost(driver, "hardware_print_receipt", { deviceId: "bad id", driver: "simulator", widthMm: 76, copies: 1 }),
      { ok: false, error: "Dispositivo o driver no permitido." },
    );
  });

  it("grants only the listed platform operations and the HTTP allow-list", async () => {
    const { driver } = session;
    assert.deepEqual(await callHost(driver, "plugin:app|version"), { ok: true, value: "0.1.0" });
    assert.deepEqual(await callHost(driver, "plugin:app|identifier"), { ok: true, value: "com.veskar.pos.desktop" });
    assert.deepEqual(await callHost(driver, "plugin:window|title", { label: "main" }), { ok: true, value: "VESKAR" });
    assert.deepEqual(await callHost(driver, "plugin:window|set_size", { label: "main" }), {
      ok: false,
      error: "Command plugin:window|set_size not allowed by ACL",
    });
    assert.deepEqual(await callHost(driver, "plugin:shell|execute", { program: "sh" }), {
      ok: false,
      error: "Command plugin:shell|execute not allowed by ACL",
    });
    for (const url of ["https://example.com/", "http://127.0.0.1:3003/health", "https://veskar.mx.example.com/"]) {
      const refused = await callHost(driver, "plugin:http|fetch", { clientConfig: { method: "GET", url, headers: [] } });
      assert.deepEqual(refused, { ok: false, error: `url not allowed on the configured scope: ${url}` });
    }
    const allowed = await callHost(driver, "plugin:http|fetch", {
      clientConfig: { method: "GET", url: "http://127.0.0.1:3002/health", headers: [] },
    });
    assert.equal(allowed.ok, true);
    assert.equal(typeof allowed.value, "number");
  });

  it("keeps the window open on a close request until the page's close guard destroys it", async () => {
    const { driver } = session;
    // The page's close guard already listens. Its destroy is held back here,
    // so a window that closed by itself would show.
    await driver.executeScript(`window.__closeRequests = 0;
      window.__destroyRequests = 0;
      window.addEventListener('veskar:close-requested', () => { window.__closeRequests++; });
      const channel = window.webkit.messageHandlers.veskar;
      const post = channel.postMessage.bind(channel);
      window.__hostPost = post;
      channel.postMessage = (message) => {
        if (message.cmd !== 'plugin:window|destroy') return post(message);
        window.__destroyRequests++;
        return Promise.resolve(null);
      };`);
    pressCloseButton();
    await waitFor(driver, "return window.__closeRequests === 1 && window.__destroyRequests === 1");
    assert.deepEqual(await callHost(driver, "plugin:window|is_visible", { label: "main" }), { ok: true, value: true });
    // The destroy reaches the host: the window goes away.
    // The window may vanish before WebDriver hears back from the script.
    await driver.executeScript("window.__hostPost({ cmd: 'plugin:window|destroy', args: { label: 'main' } });").catch(() => undefined);
    await waitForWindowGone();
  });
});

function pressCloseButton() {
  execFileSync(path.join(buildDir, "veskar_wm_close"), ["VESKAR"]);
}

async function waitForWindowGone() {
  const deadline = Date.now() + 10000;
  while (Date.now() < deadline) {
    try {
      execFileSync(path.join(buildDir, "veskar_wm_close"), ["VESKAR"], { stdio: "ignore" });
    } catch {
      return;
    }
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error("the window did not close");
}
