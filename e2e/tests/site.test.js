// The public web site on the real window against the stand-in: the owner designs it through
// the five steps of "Sitio web", publishes it, and the page the stand-in serves carries the
// business name (escaped), a product with its price and the chosen palette; a new palette
// published as version 2 shows on the same address.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { openWindow } from "../lib/session.js";
import { App, bothThemes, settledScreenshot } from "../lib/pages/index.js";
import { fetchPage, SiteEditor } from "../lib/pages/site.js";

const sandbox = process.env.VESKAR_SANDBOX_URL;
const OWNER = ["dueno@demo.veskar.mx", "Esperanza2026"];
const NAME = "Abarrotes <La Esperanza>";

describe("the public web site", { skip: sandbox ? false : "VESKAR_SANDBOX_URL is not set" }, () => {
  let session;
  let app;
  let site;

  before(async () => {
    session = await openWindow();
    app = new App(session.driver);
    site = new SiteEditor(session.driver);
    await app.startSignedOut();
    await app.signInToShell(...OWNER);
  });
  after(async () => {
    if (app) await app.shell.signOut().catch(() => undefined);
    await session?.close();
  });

  it("designs, previews and publishes the site, then publishes a new palette as version 2", async () => {
    const { driver } = session;
    await app.openSettings();
    await app.settings.openTab("Sitio web");
    await site.waitUntilShown();
    await bothThemes(driver, "site-template");

    await site.chooseFamily("Catálogo de tienda");
    await site.step("Tu marca");
    await settledScreenshot(driver, "site-brand");
    await site.step("Contenido");
    await site.fill("Nombre público del negocio", NAME);
    await site.fill("Correo de contacto", "hola@esperanza.mx");
    await site.fill("Historia de tu negocio", "Abarrotes de barrio desde 1998.");
    await site.previewShows(NAME);
    await bothThemes(driver, "site-content");

    await site.step("Anuncios y secciones");
    await site.createBanner({ title: "Martes de frutas", text: "Todo a mitad de precio", destination: "/ofertas" });
    await site.previewShows("Martes de frutas");
    await settledScreenshot(driver, "site-sections");

    await site.step("Vista previa y publicar");
    assert.equal(await site.publish(), 1);
    await site.publishedBadge(1);
    assert.equal(await site.showsUnpublishedChanges(), false, "the reloaded form is the published version");
    await site.previewShows("Refresco Coca-Cola 600 ml");
    await bothThemes(driver, "site-published");

    const address = await site.publishedAddress();
    assert.match(address, /\/site\/abarrotes-la-esperanza$/);
    const first = await fetchPage(address);
    assert.equal(first.status, 200);
    assert.ok(first.html.includes("Abarrotes &lt;La Esperanza&gt;"), "the name is shown as text");
    assert.ok(!first.html.includes("<La Esperanza>"), "the name is never markup");
    assert.ok(first.html.includes("Refresco Coca-Cola 600 ml"));
    assert.ok(first.html.includes("$18.00 MXN"));
    assert.ok(first.html.includes("Martes de frutas"));
    assert.ok(first.html.includes("--s-bg:#f8fafc"), "the catalogue family's background");
    assert.match(first.policy, /default-src 'none'/);
    assert.match(first.policy, /style-src 'sha256-/);

    await site.step("Plantilla");
    await site.choosePreset("Streetwear");
    await site.step("Vista previa y publicar");
    await settledScreenshot(driver, "site-streetwear");
    assert.equal(await site.publish(), 2);
    await site.publishedBadge(2);
    const second = await fetchPage(address);
    assert.ok(second.html.includes("--s-bg:#181818"), "the streetwear palette is live");
    assert.ok(second.html.includes("Refresco Coca-Cola 600 ml"));
  });
});
