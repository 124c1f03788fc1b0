// The application shell on the real window against the stand-in service: the
// notification bell, the window theme following the page, the cashier's
// smaller navigation and a business-type change that reshapes the navigation
// without a reload. Skipped without the sandbox.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { callHost, openWindow } from "../lib/session.js";
import { until } from "../lib/locate.js";
import { App, bothThemes, settledScreenshot, waitForTheme } from "../lib/pages/index.js";

const sandbox = process.env.VESKAR_SANDBOX_URL;

describe("application shell", { skip: sandbox ? false : "VESKAR_SANDBOX_URL is not set" }, () => {
  let session;
  let app;
  let ownerEntries;
  before(async () => {
    session = await openWindow();
    app = new App(session.driver);
    await app.startSignedOut();
  });
  after(async () => session?.close());

  const navigationChanged = (from, changed) =>
    until(
      session.driver,
      async () => (JSON.stringify(await app.shell.navigationEntries()) !== JSON.stringify(from)) === changed,
      changed ? "the navigation to change" : "the first navigation to come back",
      { timeoutMs: 15000 },
    );

  it("opens the bell's drawer; reading a notice marks it read and lowers the unread counter", async () => {
    const { driver } = session;
    const { shell } = app;
    const notices = shell.notices;
    await app.signInToShell("dueno@demo.veskar.mx", "Esperanza2026");
    ownerEntries = await shell.navigationEntries();
    // The bell's first refresh gives it an unread count.
    const label = await until(
      driver,
      async () => {
        const name = await shell.bellLabel();
        return name !== "Notificaciones" && name;
      },
      "the bell's unread count",
      { timeoutMs: 15000 },
    );
    assert.match(label, /^Notificaciones \(\d+ sin leer\)$/);
    await shell.openNotices();
    await notices.waitForNotices();
    const titles = await notices.titleTexts();
    assert.ok(titles.includes("Bienvenido a VESKAR"), `notices listed: ${titles.join(", ")}`);
    const before = await notices.unreadCount();
    assert.ok(before > 0, "no unread notice to read");
    assert.equal(label, `Notificaciones (${before} sin leer)`);
    const [title] = await notices.unreadTitles();
    await notices.read(title);
    await notices.waitForUnreadCount(before - 1);
    assert.deepEqual(
      { unread: await notices.isUnread(title), expanded: await notices.isExpanded(title) },
      { unread: false, expanded: true },
    );
    await settledScreenshot(driver, "shell-bell");
    // The bell behind the drawer agrees with the drawer.
    await notices.close();
    assert.equal(await shell.bellLabel(), before - 1 > 0 ? `Notificaciones (${before - 1} sin leer)` : "Notificaciones");
  });

  it("gives the window the page's theme", async () => {
    const { driver } = session;
    for (const [label, theme] of [
      ["Oscuro", "dark"],
      ["Claro", "light"],
      ["Oscuro", "dark"],
      ["Claro", "light"],
    ]) {
      await app.shell.chooseTheme(label);
      await waitForTheme(driver, theme);
      const deadline = Date.now() + 10000;
      let answer;
      for (;;) {
        answer = await callHost(driver, "plugin:window|theme", { label: "main" });
        if ((answer.ok && answer.value === theme) || Date.now() > deadline) break;
        await new Promise((r) => setTimeout(r, 100));
      }
      assert.deepEqual(answer, { ok: true, value: theme });
    }
    await app.shell.waitMenuClosed();
  });

  it("gives the cashier fewer modules than the owner and no business tab", async () => {
    const { shell, settings } = app;
    await shell.signOut();
    await app.signInToShell("cajero@demo.veskar.mx", "Cajero2026");
    const cashierEntries = await shell.navigationEntries();
    assert.ok(ownerEntries.length > 0);
    assert.ok(cashierEntries.length < ownerEntries.length, `cashier: ${cashierEntries.join(", ")} / owner: ${ownerEntries.join(", ")}`);
    for (const entry of cashierEntries) assert.ok(ownerEntries.includes(entry), `cashier-only entry "${entry}"`);
    for (const absent of ["Compras", "Proveedores", "Stock", "Productos", "Estadísticas"]) {
      assert.ok(!cashierEntries.includes(absent), `cashier sees "${absent}"`);
    }
    if (cashierEntries.includes("Configuración")) {
      await app.openSettings();
      const tabs = await settings.tabs();
      assert.ok(!tabs.includes("Negocio"), `cashier's settings tabs: ${tabs.join(", ")}`);
    }
    await settledScreenshot(session.driver, "shell-cashier");
    await shell.signOut();
  });

  // Last: it changes the organization's business type for the rest of the run, then puts it back.
  it("reshapes the navigation without a reload after the owner changes the business type", async () => {
    const { driver } = session;
    const { shell, settings } = app;
    await app.startSignedOut();
    await app.signInToShell("dueno@demo.veskar.mx", "Esperanza2026");
    const beforeEntries = await shell.navigationEntries();
    assert.deepEqual(beforeEntries, ownerEntries);
    await app.openSettings("Negocio");
    assert.equal(await settings.businessTypeKey(), "grocery");
    await bothThemes(driver, "shell-settings-negocio");
    // Marks the document: a reload would lose it.
    await driver.executeScript("window.__shellScenarioMark = 'kept'");

    await settings.chooseBusinessType("barber");
    await app.screen.waitForText("Revisa las funciones recomendadas para este giro. Guarda para aplicar los cambios.");
    // Nothing changes before the save.
    assert.deepEqual(await shell.navigationEntries(), beforeEntries);
    await settings.save();
    await navigationChanged(beforeEntries, true);
    const afterEntries = await shell.navigationEntries();
    assert.equal(await driver.executeScript("return window.__shellScenarioMark"), "kept");
    // A barber shop books appointments and keeps neither purchases nor stock.
    assert.ok(
      afterEntries.some((entry) => !beforeEntries.includes(entry)),
      `after: ${afterEntries.join(", ")}`,
    );
    for (const gone of ["Compras", "Stock", "Proveedores"]) {
      assert.ok(beforeEntries.includes(gone), `before: ${beforeEntries.join(", ")}`);
      assert.ok(!afterEntries.includes(gone), `"${gone}" stayed: ${afterEntries.join(", ")}`);
    }
    // The settings screen stays open on the saved profile.
    assert.ok(await settings.isShown());
    assert.equal(await settings.businessTypeKey(), "barber");
    await settledScreenshot(driver, "shell-settings-negocio-saved");

    // Back to the seeded type, which brings the first navigation back, for the suites that follow.
    await settings.chooseBusinessType("grocery");
    await settings.save();
    await navigationChanged(beforeEntries, false);
    await shell.signOut();
  });
});
