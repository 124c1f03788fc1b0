// Sign-in and workspace choice on the real window against the stand-in
// service: the demo accounts of the sandbox, both themes, screenshots of
// every card. Skipped without the sandbox.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { openWindow } from "../lib/session.js";
import { App, bothThemes, settledScreenshot, waitForTheme } from "../lib/pages/index.js";

const sandbox = process.env.VESKAR_SANDBOX_URL;

describe("sign-in and workspace", { skip: sandbox ? false : "VESKAR_SANDBOX_URL is not set" }, () => {
  let session;
  let app;
  before(async () => {
    session = await openWindow();
    app = new App(session.driver);
    await app.signInScreen.waitUntilShown(20000);
  });
  after(async () => session?.close());

  it("shows the sign-in screen in both themes", async () => {
    const { driver } = session;
    assert.equal(await driver.executeScript("return document.documentElement.getAttribute('data-runtime')"), "desktop");
    await bothThemes(driver, "session-sign-in");
  });

  it("refuses a wrong password with the service's reason under the field", async () => {
    await app.signInScreen.signIn("dueno@demo.veskar.mx", "incorrecta");
    await app.signInScreen.waitForError("Correo o contraseña incorrectos.");
    await bothThemes(session.driver, "session-sign-in-error");
  });

  it("sends an unverified account to the verification card and counts down after a resend", async () => {
    const { verification } = app;
    await app.signInScreen.signIn("pendiente@demo.veskar.mx", "Pendiente2026");
    await verification.waitUntilShown();
    assert.ok(await verification.shows("Enviamos un enlace a p***@demo.veskar.mx."));
    await verification.resend();
    await app.screen.waitForText("Solicitud recibida. Si corresponde, recibirás un enlace pronto.");
    assert.match(await verification.countdownLabel(), /^Reenviar correo en (60|59|58) s$/);
    await bothThemes(session.driver, "session-verification");
    await verification.back();
    await app.signInScreen.waitUntilShown();
  });

  it("asks a user of two organizations for organization and branch, then opens the workspace", async () => {
    const { driver } = session;
    await app.signInScreen.signIn("socia@demo.veskar.mx", "Socia2026");
    assert.equal(await app.workspace.nextStep(), "organization");
    await bothThemes(driver, "session-organization");
    const names = await app.workspace.organizations();
    // The organization with two branches, so the branch card shows too.
    await app.workspace.chooseOrganization(names.find((n) => n.includes("2 sucursal(es) disponibles")) ?? names[0]);
    if ((await app.workspace.nextStep()) === "branch") {
      await bothThemes(driver, "session-branch");
      await app.workspace.chooseBranch();
    }
    await app.shell.waitUntilShown();
    const path = await driver.executeScript("return location.pathname");
    assert.match(path, /^\/app\/[^/]+$/);
    await bothThemes(driver, "session-workspace");
  });

  it("signs out to the sign-in screen and forgets the workspace", async () => {
    await app.shell.signOut();
    const remembered = await session.driver.executeScript(
      "return Object.keys(localStorage).filter((k) => k.startsWith('veskar.workspace.'))",
    );
    assert.deepEqual(remembered, []);
  });

  it("opens the owner's shell with header, navigation and the chosen workspace", async () => {
    await app.signInToShell("dueno@demo.veskar.mx", "Esperanza2026");
    const header = await app.shell.headerText();
    assert.match(header, /Abarrotes La Esperanza/);
    assert.match(header, /Rosa Martínez/);
    const modules = await app.shell.navigationEntries();
    assert.ok(modules.length > 3, `only ${modules.length} navigation entries`);
  });

  it("switches the shell's theme through the user menu", async () => {
    const { driver } = session;
    for (const [label, theme] of [
      ["Claro", "light"],
      ["Oscuro", "dark"],
    ]) {
      await app.shell.chooseTheme(label);
      await waitForTheme(driver, theme);
      assert.equal(await driver.executeScript(`return localStorage.getItem('veskar.theme')`), theme);
      await app.shell.waitMenuClosed();
      await settledScreenshot(driver, `shell-${theme}`);
    }
  });

  it("signs the owner out through the user menu", async () => {
    await app.shell.signOut();
  });

  it("takes a single-branch cashier straight to the workspace", async () => {
    await app.signInScreen.signIn("cajero@demo.veskar.mx", "Cajero2026");
    assert.equal(await app.workspace.nextStep(), "shell");
    await app.shell.waitUntilShown();
    assert.match(await app.shell.headerText(), /Centro/);
  });

  it("shows the start-up error when the session check fails, and Reintentar recovers", async () => {
    const { driver } = session;
    await armFault("GET", "/v1/auth/me");
    await driver.navigate().refresh();
    await app.startError.waitUntilShown();
    assert.ok(await app.startError.shows("VESKAR respondió con un error. Intenta de nuevo o contacta al administrador."));
    await bothThemes(driver, "session-start-error");
    await app.startError.retry();
    await app.shell.waitUntilShown();
  });

  it("shows the profile error when the business profile cannot be loaded", async () => {
    const { driver } = session;
    const organizationId = await driver.executeScript(
      "return JSON.parse(localStorage.getItem(Object.keys(localStorage).find((k) => k.startsWith('veskar.workspace.')))).organizationId",
    );
    await armFault("GET", `/v1/organizations/${organizationId}/business-profile`);
    await driver.navigate().refresh();
    await app.workspace.profileError.waitFor({ timeoutMs: 15000 });
    assert.ok(await app.screen.shows("No fue posible cargar el perfil del negocio."));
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
