// "Sitio web" (a settings tab): the five steps of the site editor, its preview and its
// publication, plus the published page as the stand-in serves it.
import { acceptQuestion, dismissNotices, screen, until } from "../locate.js";

export class SiteEditor {
  constructor(driver) {
    this.driver = driver;
    this.title = screen(driver).heading("Sitio web de tu negocio");
    this.steps = screen(driver).role("navigation", "Pasos del sitio web");
    this.preview = screen(driver).role("region", "Vista previa del sitio");
  }

  async waitUntilShown() {
    await this.title.waitFor({ timeoutMs: 20000 });
    // The news notice in the corner would take the clicks meant for the fields under it.
    await dismissNotices(this.driver);
  }
  /** Opens a step by its label ("Plantilla", "Tu marca", …). */
  async step(label) {
    await this.steps.button(new RegExp(label)).click();
  }
  async chooseFamily(name) {
    await screen(this.driver).button(`Usar ${name}`).click();
  }
  async choosePreset(name) {
    await screen(this.driver).button(name).click();
  }
  async fill(label, text) {
    await screen(this.driver).field(label).fill(text);
  }
  async createBanner({ title, text, destination }) {
    await screen(this.driver).button("Crear mi primer anuncio").click();
    const dialog = screen(this.driver).dialog("Nuevo anuncio");
    await dialog.waitFor();
    await dialog.field("Título del anuncio *").fill(title);
    await dialog.field("Texto breve explicativo").fill(text);
    await dialog.field("Enlace de destino (URL o ruta)").fill(destination);
    await dialog.button("Crear anuncio").click();
    await dialog.waitGone({ timeoutMs: 15000 });
    await screen(this.driver).text("Anuncio creado con éxito.").waitFor();
  }

  /** "Publicar mi sitio", its question accepted; answers the version announced. */
  async publish() {
    await screen(this.driver).button("Publicar mi sitio").click();
    await acceptQuestion(this.driver);
    const notice = screen(this.driver).text(/Versión \d+ ya está en vivo/);
    await notice.waitFor({ timeoutMs: 20000 });
    return Number(/Versión (\d+)/.exec(await notice.readText())[1]);
  }
  async showsUnpublishedChanges() {
    return screen(this.driver).text("Hay cambios sin publicar").exists();
  }
  async publishedBadge(version) {
    await screen(this.driver)
      .text(new RegExp(`Publicado \\(v${version}\\)`))
      .waitFor({ timeoutMs: 20000 });
  }
  /** The address behind "Ver página publicada". */
  async publishedAddress() {
    const link = screen(this.driver).role("link", "Ver página publicada");
    await link.waitFor({ timeoutMs: 15000 });
    return link.attribute("href");
  }
  async previewShows(text) {
    await until(this.driver, () => this.preview.shows(text), `the preview shows "${text}"`, { timeoutMs: 15000 });
  }
}

/** The published page and its content security policy, fetched like a visitor's browser would. */
export async function fetchPage(address) {
  const reply = await fetch(address);
  return { status: reply.status, html: await reply.text(), policy: reply.headers.get("content-security-policy") ?? "" };
}
