// "Productos", the catalog: the filtered list, one product's detail with the
// stock adjustment and its history, and the "Importar / Exportar" view with
// the export, the file picker, the review table and the report.
import { By } from "selenium-webdriver";
import { screen, startingWith, until } from "../locate.js";

export class CatalogScreen {
  constructor(driver) {
    this.driver = driver;
    this.title = screen(driver).heading("Productos", { level: 1 });
    this.adjustDialog = screen(driver).dialog("Ajustar stock");
  }

  async waitUntilShown() {
    await this.title.waitFor({ timeoutMs: 20000 });
    await screen(this.driver)
      .text(/ en esta página$/)
      .waitFor({ timeoutMs: 20000 });
  }

  /** Applies a search and a status filter ("Todos", "Activos", …) and waits for the page. */
  async filter(search, status = "Todos") {
    await screen(this.driver).field("Estado").choose(status);
    await screen(this.driver).field("Buscar catálogo").fill(search);
    await screen(this.driver).button("Buscar").click();
  }
  /** Names of the products on the page, as their rows start. */
  rowNames() {
    return screen(this.driver).role("table").evaluate("return [...found[0].querySelectorAll('tbody strong')].map((el) => el.textContent);");
  }
  async waitForRows(check, what) {
    return until(this.driver, async () => check(await this.rowNames().catch(() => [])), what, { timeoutMs: 15000 });
  }

  detail(name) {
    return screen(this.driver).role("region", `Detalle de ${name}`);
  }
  /** Opens the product's row and waits for its detail. */
  async open(name) {
    await screen(this.driver).role("table").text(name).click({ timeoutMs: 15000 });
    await this.detail(name).waitFor({ timeoutMs: 15000 });
  }
  /** "Nuevo producto": the product editor in creation mode. */
  async newProduct() {
    await screen(this.driver).button("Nuevo producto").click();
  }
  /** "Editar" on the open product's detail. */
  async edit(name) {
    await this.detail(name).button("Editar").click();
  }
  /** "Stock total: …" of the open product, the figure alone. */
  async stockTotal(name) {
    const text = await this.detail(name)
      .text(/^Stock total: /)
      .readText({ timeoutMs: 15000 });
    return text.replace("Stock total: ", "").trim();
  }
  async waitForStockTotal(name, figure) {
    await this.detail(name).text(`Stock total: ${figure}`).waitFor({ timeoutMs: 15000 });
  }

  /** "Ajustar stock": a movement of `quantity` in ("Entrada") or out ("Salida"), registered. */
  async adjust(name, { direction = "Entrada", quantity, note }) {
    await this.detail(name).button("Ajustar stock").click();
    await this.adjustDialog.waitFor();
    await this.adjustDialog.field("Movimiento").choose(direction);
    await this.adjustDialog.field("Cantidad").fill(quantity);
    if (note !== undefined) await this.adjustDialog.field("Nota (opcional)").fill(note);
  }
  previewLine() {
    return this.adjustDialog.text(/^Movimiento: /).readText();
  }
  async register() {
    await this.adjustDialog.button("Registrar movimiento").click();
    await this.adjustDialog.waitGone({ timeoutMs: 15000 });
  }

  /**
   * The "Historial" tab's rows, newest first, as their text reads, once they pass `check`: the
   * history is read again after a change and may show the earlier rows for a moment.
   */
  async history(name, check = (rows) => rows.length > 0) {
    await this.detail(name).role("tab", startingWith("Historial")).click();
    const items = screen(this.driver).role("list", "Movimientos recientes").role("listitem");
    return until(
      this.driver,
      async () => {
        const rows = await items.evaluate("return found.map((item) => item.textContent);");
        return check(rows) ? rows : null;
      },
      `the history of ${name}`,
      { timeoutMs: 15000 },
    );
  }

  // ---- import and export -----------------------------------------------------

  /** Opens the "Importar / Exportar" view, unless it is on view already. */
  async openImportExport() {
    const heading = screen(this.driver).heading("Importar / Exportar", { level: 1 });
    if (await heading.exists()) return;
    await screen(this.driver).button("Importar / Exportar").click();
    await heading.waitFor({ timeoutMs: 15000 });
  }
  async exportCatalog() {
    await screen(this.driver).button("Exportar catálogo XLSX").click();
    await screen(this.driver).text("Archivo exportado correctamente ✓").waitFor({ timeoutMs: 30000 });
  }
  /** Picks a file from disk in "Subir Excel, CSV o TSV" and waits for the analysis. */
  async analyse(filePath) {
    const input = await this.driver.findElement(By.css('input[type="file"]'));
    await input.sendKeys(filePath);
    await screen(this.driver).heading("Revisa los departamentos de origen").waitFor({ timeoutMs: 30000 });
  }
  /** A figure of the analysis summary ("Filas", "Conflictos", …). */
  async summaryFigure(label) {
    const figure = await screen(this.driver)
      .role("term")
      .evaluate("const term = found.find((t) => t.textContent === args[0]); return term?.nextElementSibling?.textContent;", label);
    return Number(figure);
  }
  async showRows(filter) {
    await screen(this.driver).role("group", "Filtrar filas").button(filter).click();
  }
  rangeText() {
    return screen(this.driver)
      .text(/(^\d+–\d+ de \d+$)|(^Sin filas$)/)
      .readText();
  }
  /** Source rows on the review page. */
  reviewRows() {
    return screen(this.driver)
      .role("table")
      .evaluate(
        "return [...found[0].tBodies[0].rows].filter((row) => row.cells.length > 1).map((row) => Number(row.cells[0].textContent));",
      );
  }
  async decide(sourceRow, decision) {
    await screen(this.driver).field(`Decisión de la fila ${sourceRow}`).choose(decision);
  }
  async confirmImport() {
    await screen(this.driver).button("Confirmar e importar listos").click();
    return screen(this.driver)
      .text(/^Importación (completada ✓|con conflictos)$/)
      .readText({ timeoutMs: 30000 });
  }
  reportLine() {
    return screen(this.driver)
      .text(/ productos creados · /)
      .readText();
  }
  async backToProducts() {
    await screen(this.driver).button("Ver productos").click();
    await this.waitUntilShown();
  }
}
