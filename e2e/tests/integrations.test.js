// Connecting an outside system in the real window against the stand-in service: a webhook
// pointing at the reference receiver gets a signed test event and the notice of a sale made at
// the counter; with the receiver gone the attempts fail and a retry delivers once it is back; a
// token reads the catalog until it is revoked.
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { createServer } from "node:net";
import path from "node:path";
import { after, before, describe, it } from "node:test";
import { repoRoot, openWindow } from "../lib/session.js";
import { until } from "../lib/locate.js";
import { serviceSession } from "../lib/service.js";
import { App, bothThemes, settledScreenshot } from "../lib/pages/index.js";
import { IntegrationsTab } from "../lib/pages/integrations.js";

const sandbox = process.env.VESKAR_SANDBOX_URL;
const OWNER = ["dueno@demo.veskar.mx", "Esperanza2026"];
const ENDPOINT = "Receptor de prueba";

async function freePort() {
  const server = createServer();
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const { port } = server.address();
  await new Promise((resolve) => server.close(resolve));
  return port;
}

/** The reference receiver as an integrator runs it; keeps the lines it prints. */
async function startReceiver(port, secret) {
  const child = spawn(
    process.execPath,
    [path.join(repoRoot, "tools", "webhook-receiver.mjs"), "--port", String(port), "--secret", secret],
    {
      stdio: ["ignore", "pipe", "pipe"],
    },
  );
  const events = [];
  let buffered = "";
  child.stdout.on("data", (chunk) => {
    buffered += chunk;
    const lines = buffered.split("\n");
    buffered = lines.pop();
    for (const line of lines) if (line.trim()) events.push(JSON.parse(line));
  });
  await new Promise((resolve, reject) => {
    child.stderr.once("data", resolve);
    child.once("exit", (code) => reject(new Error(`the receiver ended (${code})`)));
  });
  // Stopping twice must not wait for an exit that has already happened (a killed child has a signal, not a code).
  const ended = () => child.exitCode !== null || child.signalCode !== null;
  return {
    events,
    stop: () => new Promise((resolve) => (ended() ? resolve() : (child.once("exit", resolve), child.kill()))),
  };
}

describe("integrations", { skip: sandbox ? false : "VESKAR_SANDBOX_URL is not set" }, () => {
  let session;
  let app;
  let service;
  let tab;
  let receiver;
  let port;
  let secret;

  const openTab = async () => {
    await app.openSettings("Integraciones");
    await tab.waitUntilShown();
  };

  before(async () => {
    service = await serviceSession(...OWNER);
    await service.ensureOpenShift();
    // Retries within seconds, so a whole round of failed attempts fits in the story.
    const reply = await fetch(`${sandbox}/__sandbox/webhooks`, {
      method: "PUT",
      headers: { "content-type": "application/json" },
      body: JSON.stringify({ retryBaseMs: 200 }),
    });
    assert.equal(reply.status, 204);
    port = await freePort();
    session = await openWindow();
    app = new App(session.driver);
    tab = new IntegrationsTab(session.driver);
    await app.startSignedOut();
    await app.signInToShell(...OWNER);
  });
  after(async () => {
    await receiver?.stop();
    if (app) await app.shell.signOut().catch(() => undefined);
    await session?.close();
  });

  it("a test event arrives signed and verifies at the reference receiver", async () => {
    await openTab();
    await bothThemes(session.driver, "integrations-empty");
    secret = await tab.createWebhook(ENDPOINT, `http://127.0.0.1:${port}/eventos`);
    assert.match(secret, /^whsec_/);
    // Once closed, the secret is nowhere in the window.
    const page = await session.driver.executeScript("return document.body.innerHTML");
    assert.ok(!page.includes(secret), "the secret stays out of the page after the dialog closes");

    receiver = await startReceiver(port, secret);
    await tab.sendTestEvent(ENDPOINT);
    const event = await until(session.driver, async () => receiver.events.find((e) => e.test), "the test event at the receiver", {
      timeoutMs: 15000,
    });
    assert.equal(event.verified, true, JSON.stringify(event));

    const log = await tab.openLog(ENDPOINT);
    const row = await log.waitForFirstRow(/^Entregada/, "the test delivery delivered");
    assert.match(row, /Evento de prueba/);
    assert.match(row, /Intentos: 1/);
    await bothThemes(session.driver, "integrations-log");
    await log.close();
  });

  it("a sale at the counter is delivered as its notice, with its attempt listed", async () => {
    const code = await service.codeOf("Leche entera 1 L");
    const sale = await app.openSale();
    await sale.waitUntilReady();
    await sale.scan(code);
    await sale.waitForLines(1);
    await sale.waitChargeReady();
    const checkout = await sale.openCheckout();
    await checkout.setReceived(1, "500");
    const { folio } = await checkout.completeAndSeeTicket();
    await checkout.ticket.close();

    const notice = await until(
      session.driver,
      async () => receiver.events.find((e) => e.reason === "sale.completed"),
      "the sale's notice at the receiver",
      { timeoutMs: 15000 },
    );
    assert.equal(notice.verified, true);
    assert.equal(notice.type, "inventory.changed");
    assert.equal(notice.data.folio, folio);

    await openTab();
    const log = await tab.openLog(ENDPOINT);
    const row = await log.waitForFirstRow(/^Entregada.*Venta completada/, "the sale's delivery listed");
    assert.match(row, /Inventario actualizado · Venta completada/);
    const attempts = await log.showAttempts();
    assert.equal(attempts.length, 1);
    assert.match(attempts[0], / · HTTP 204$/);
    await settledScreenshot(session.driver, "integrations-sale-attempts");
    await log.close();
  });

  it("with the receiver gone the attempts fail; a retry delivers once it is back", async () => {
    await receiver.stop();
    await tab.sendTestEvent(ENDPOINT);
    const log = await tab.openLog(ENDPOINT);
    const failed = await log.waitForFirstRow(/^Fallida/, "the delivery failed after its attempts");
    assert.match(failed, /Intentos: 5/);
    const attempts = await log.showAttempts();
    assert.equal(attempts.length, 5);
    for (const line of attempts) assert.match(line, /Sin respuesta · Error de conexión$/);
    await settledScreenshot(session.driver, "integrations-failed");

    const earlier = receiver.events.length;
    receiver = await startReceiver(port, secret);
    await log.retryFirst();
    const delivered = await log.waitForFirstRow(/^Entregada/, "the retried delivery delivered");
    assert.match(delivered, /Intentos: 6/);
    assert.ok(earlier > 0);
    assert.equal(receiver.events.length, 1);
    assert.equal(receiver.events[0].verified, true);
    await log.close();
  });

  it("a token reads the catalog once shown, and is refused as soon as it is revoked", async () => {
    const token = await tab.createToken("Sistema externo");
    assert.match(token, /^vk_int_/);
    const products = `${sandbox}/v1/organizations/${service.organization.id}/products?limit=3`;
    const read = await fetch(products, { headers: { authorization: `Bearer ${token}` } });
    assert.equal(read.status, 200);
    assert.ok((await read.json()).data.length > 0);
    const write = await fetch(`${sandbox}/v1/organizations/${service.organization.id}/categories`, {
      method: "POST",
      headers: { authorization: `Bearer ${token}`, "content-type": "application/json" },
      body: JSON.stringify({ name: "Desde fuera" }),
    });
    assert.equal(write.status, 403);

    await tab.revoke("Sistema externo");
    await tab.item("Sistema externo").waitForText("Revocada");
    await settledScreenshot(session.driver, "integrations-revoked");
    const refused = await fetch(products, { headers: { authorization: `Bearer ${token}` } });
    assert.equal(refused.status, 401);
  });
});
