// Sign-in and workspace choice on the real window against the stand-in
// service: the demo accounts of the sandbox, both themes, screenshots of
// every card. Skipped without the sandbox.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { By } from "selenium-webdriver";
import { openWindow, saveScreenshot, waitFor } from "../lib/session.js";
import { bothThemes, button, chooseUserMenuItem, hasText, heading, pressButton, settle, signIn } from "../lib/ui.js";

const sandbox = process.env.VESKAR_SANDBOX_URL;

describe("sign-in and workspace", { skip: sandbox ? false : "VESKAR_SANDBOX_URL is not set" }, () => {
  let session;
  before(async () => {
    session = await openWindow();
    await waitFor(session.driver, heading("Iniciar sesión"), 20000);
  });
  after(async () => session?.close());

  it("shows the sign-in screen in both themes", async () => {
    const { driver } = session;
    assert.equal(await driver.executeScript("return document.documentElement.getAttribute('data-runtime')"), "desktop");
    await bothThemes(driver, "session-sign-in");
  });

  it("refuses a wrong password with the service's reason under the field", async () => {
    const { driver } = session;
    await signIn(driver, "dueno@demo.veskar.mx", "incorrecta");
    await waitFor(driver, hasText("Correo o contraseña incorrectos."));
    await bothThemes(driver, "session-sign-in-error");
  });

  it("sends an unverified account to the verification card and counts down after a resend", async () => {
    const { driver } = session;
    await signIn(driver, "pendiente@demo.veskar.mx", "Pendiente2026");
    await waitFor(driver, heading("Verifica tu correo"));
    assert.ok(await driver.executeScript(hasText("Enviamos un enlace a p***@demo.veskar.mx.")));
    await pressButton(driver, "Reenviar correo");
    await waitFor(driver, hasText("Solicitud recibida. Si corresponde, recibirás un enlace pronto."));
    const label = await driver.executeScript(
      "return [...document.querySelectorAll('button')].map((b) => b.textContent).find((t) => t.startsWith('Reenviar correo en'))",
    );
    assert.match(label, /^Reenviar correo en (60|59|58) s$/);
    await bothThemes(driver, "session-verification");
    await pressButton(driver, "Volver a iniciar sesión");
    await waitFor(driver, heading("Iniciar sesión"));
  });

  it("asks a user of two organizations for organization and branch, then opens the workspace", async () => {
    const { driver } = session;
    await signIn(driver, "socia@demo.veskar.mx", "Socia2026");
    await waitFor(driver, heading("Organización"), 15000);
    await bothThemes(driver, "session-organization");
    const organizations = await driver.findElements(By.css(".vk-choice"));
    const names = await Promise.all(organizations.map((o) => o.getText()));
    // The organization with two branches, so the branch card shows too.
    const withBranches = names.findIndex((n) => n.includes("2 sucursal(es) disponibles"));
    await organizations[Math.max(withBranches, 0)].click();
    await waitFor(
      driver,
      "return document.body.innerText.includes('Elige una sucursal de') || !!document.querySelector('.vk-shell')",
      15000,
    );
    if (await driver.executeScript(hasText("Elige una sucursal de"))) {
      await bothThemes(driver, "session-branch");
      await (await driver.findElements(By.css(".vk-choice")))[0].click();
    }
    await waitFor(driver, "return !!document.querySelector('.vk-shell')", 15000);
    const path = await driver.executeScript("return location.pathname");
    assert.match(path, /^\/app\/[^/]+$/);
    await bothThemes(driver, "session-workspace");
  });

  it("signs out to the sign-in screen and forgets the workspace", async () => {
    const { driver } = session;
    await chooseUserMenuItem(driver, "Cerrar sesión");
    await waitFor(driver, heading("Iniciar sesión"));
    const remembered = await driver.executeScript(
      "return Object.keys(localStorage).filter((k) => k.startsWith('veskar.workspace.'))",
    );
    assert.deepEqual(remembered, []);
  });

  it("opens the owner's shell with header, navigation and the chosen workspace", async () => {
    const { driver } = session;
    await signIn(driver, "dueno@demo.veskar.mx", "Esperanza2026");
    await waitFor(driver, "return document.body.innerText.includes('Elige una sucursal de') || !!document.querySelector('.vk-shell')", 15000);
    if (await driver.executeScript(hasText("Elige una sucursal de"))) {
      await (await driver.findElements(By.css(".vk-choice")))[0].click();
    }
    await waitFor(driver, "return !!document.querySelector('.vk-shell__header') && !!document.querySelector('.vk-shell__sidebar nav.vk-nav')", 15000);
    const header = await driver.executeScript("return document.querySelector('.vk-shell__header').innerText");
    assert.match(header, /Abarrotes La Esperanza/);
    assert.match(header, /Rosa Martínez/);
    const modules = await driver.executeScript(
      "return [...document.querySelectorAll('.vk-shell__sidebar nav.vk-nav a, .vk-shell__sidebar nav.vk-nav button')].length",
    );
    assert.ok(modules > 3, `only ${modules} navigation entries`);
  });

  it("switches the shell's theme through the user menu", async () => {
    const { driver } = session;
    for (const [label, theme] of [["Claro", "light"], ["Oscuro", "dark"]]) {
      await chooseUserMenuItem(driver, `Apariencia · ${label}`);
      await waitFor(driver, `return document.documentElement.getAttribute('data-theme') === '${theme}'`);
      assert.equal(await driver.executeScript(`return localStorage.getItem('veskar.theme')`), theme);
      await waitFor(driver, "return !document.querySelector('.vk-menu')");
      await settle(driver);
      await saveScreenshot(driver, `shell-${theme}`);
    }
  });

  it("signs the owner out through the user menu", async () => {
    const { driver } = session;
    await chooseUserMenuItem(driver, "Cerrar sesión");
    await waitFor(driver, heading("Iniciar sesión"), 15000);
  });

  it("takes a single-branch cashier straight to the workspace", async () => {
    const { driver } = session;
    await signIn(driver, "cajero@demo.veskar.mx", "Cajero2026");
    await waitFor(driver, "return !!document.querySelector('.vk-shell')", 15000);
    assert.ok(await driver.executeScript(hasText("Centro")));
  });

  it("shows the start-up error when the session check fails, and Reintentar recovers", async () => {
    const { driver } = session;
    await armFault("GET", "/v1/auth/me");
    await driver.navigate().refresh();
    await waitFor(driver, heading("No fue posible iniciar VESKAR"), 15000);
    assert.ok(await driver.executeScript(hasText("VESKAR respondió con un error. Intenta de nuevo o contacta al administrador.")));
    await bothThemes(driver, "session-start-error");
    await pressButton(driver, "Reintentar");
    await waitFor(driver, "return !!document.querySelector('.vk-shell')", 15000);
  });

  it("shows the profile error when the business profile cannot be loaded", async () => {
    const { driver } = session;
    const organizationId = await driver.executeScript(
      "return JSON.parse(localStorage.getItem(Object.keys(localStorage).find((k) => k.startsWith('veskar.workspace.')))).organizationId",
    );
    await armFault("GET", `/v1/organizations/${organizationId}/business-profile`);
    await driver.navigate().refresh();
    await waitFor(driver, heading("Configuración no disponible"), 15000);
    assert.ok(await driver.executeScript(hasText("No fue posible cargar el perfil del negocio.")));
    await bothThemes(driver, "session-profile-error");
  });
});

/** Makes the stand-in answer 503 to the next request to one path. */
async function armFault(method, path) {
  const reply = await fetch(`${sandbox}/__sandbox/faults`, {
    method: "POST",
    headers: { "content-type": "application/json" },
    body: JSON.stringify({ method, path, mode: "unavailable", count: 1 }),
  });
  assert.ok(reply.ok, `arming the fault failed with ${reply.status}`);
}
