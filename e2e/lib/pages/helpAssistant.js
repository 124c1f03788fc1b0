// "Ayuda y tutoriales" (the guides, news and support tickets) and the "VESKAR AI" drawer
// (the conversation, its failure markers, the sources and product drafts).
import { By } from "selenium-webdriver";
import { screen } from "../locate.js";

export class HelpScreen {
  constructor(driver) {
    this.driver = driver;
    this.title = screen(driver).heading("Ayuda y tutoriales", { level: 1 });
    this.search = screen(driver).field("Buscar guía");
    this.guides = screen(driver).role("list", "Guías");
  }

  async waitUntilShown() {
    await this.title.waitFor({ timeoutMs: 20000 });
  }
  async searchFor(text) {
    await this.search.fill(text);
  }
  /** The guide on view, by its title. */
  guide(title) {
    return screen(this.driver).role("region", title);
  }
  async waitForGuide(title) {
    await this.guide(title).waitFor({ timeoutMs: 15000 });
  }
  async openModuleOf(title, buttonLabel) {
    await this.guide(title).button(buttonLabel).click();
  }
  /** "Contactar soporte": sends a ticket and waits for the confirmation line. */
  async sendTicket({ subject, category, message }) {
    await screen(this.driver).role("tab", "Contactar soporte").click();
    await screen(this.driver)
      .field(/^Asunto/)
      .fill(subject);
    await screen(this.driver).field("Categoría").choose(category);
    await screen(this.driver)
      .field(/^Descripción/)
      .fill(message);
    await screen(this.driver).button("Enviar ticket").click();
    await screen(this.driver).waitForText("Ticket enviado. Puedes consultar su estado aquí.", { timeoutMs: 15000 });
  }
  ticketsShow(text) {
    return screen(this.driver).role("region", "Mis tickets").shows(text);
  }
}

export class AssistantDrawer {
  constructor(driver) {
    this.driver = driver;
    this.drawer = screen(driver).dialog("VESKAR AI");
    this.composer = this.drawer.field("Pregunta para VESKAR AI");
  }

  async open() {
    await screen(this.driver).role("banner").button("VESKAR AI").click();
    await this.drawer.waitFor();
  }
  async close() {
    await this.drawer.button("Cerrar").click();
    await this.drawer.waitGone();
  }
  /** Types the question and sends it with Enter. */
  async ask(question) {
    await this.composer.fill(question);
    await this.composer.type("\uE007");
  }
  async waitForText(text, timeoutMs = 15000) {
    await this.drawer.waitForText(text, { timeoutMs });
  }
  async openGuide() {
    await this.drawer.button("Abrir guía").last().click();
    await this.drawer.waitGone();
  }
  async retry() {
    await this.drawer.button("Reintentar").click();
  }
  async startOver() {
    await this.drawer.button("Nueva conversación").click();
    await this.drawer.waitForText("Hola, soy VESKAR AI.");
  }
  get draft() {
    return this.drawer.role("region", "Producto propuesto");
  }
  async createDraftProduct() {
    await this.draft.button("Crear producto").click();
  }
  /** Attaches a price list from disk through the drawer's "Adjuntar". */
  async attachServices(filePath) {
    const input = await this.driver.findElement(By.css('input[type="file"][aria-label="Adjuntar listado de servicios"]'));
    await input.sendKeys(filePath);
  }
  services(count) {
    return this.drawer.role("region", `Encontré ${count} servicios`);
  }
  get productImport() {
    return this.drawer.role("region", "Importar productos");
  }
  /** Picks a product spreadsheet from disk through the import's "Seleccionar archivo". */
  async attachProducts(filePath) {
    const input = await this.driver.findElement(By.css('input[type="file"][aria-label="Archivo de productos"]'));
    await input.sendKeys(filePath);
  }
  /** Points a product field ("Precio de venta") at one of the file's columns, which analyses again. */
  async chooseColumn(fieldLabel, column) {
    await this.productImport.field(fieldLabel).choose(column);
  }
  /** Reads the file again with its headers on another row. */
  async chooseHeaderRow(row) {
    await this.productImport.field("Fila de encabezados").choose(String(row));
  }
  async showColumnChoices() {
    await this.productImport.field("Fila de encabezados").evaluate("found[0].closest('fieldset').scrollIntoView({ block: 'start' });");
  }
  async confirmImport() {
    await this.productImport.field("Revisé el mapeo y las decisiones; confirmo importar las filas aceptadas.").click();
    await this.productImport.button("Confirmar e importar").click();
  }
  /** "Ver productos" after an import: the drawer closes over the catalog. */
  async viewProducts() {
    await this.drawer.button("Ver productos").click();
    await this.drawer.waitGone();
  }
}
