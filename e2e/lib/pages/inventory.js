// "Inventario": the stock list with its search and warehouse filter, the transfer
// dialog, and the advanced panel's counts.
import { screen, until } from "../locate.js";

export class InventoryScreen {
  constructor(driver) {
    this.driver = driver;
    this.title = screen(driver).heading("Inventario", { level: 1 });
    this.search = screen(driver).field("Buscar");
    this.transferDialog = screen(driver).dialog("Transferir inventario");
  }

  async waitUntilShown() {
    await this.title.waitFor({ timeoutMs: 20000 });
    await screen(this.driver).role("table").waitFor({ timeoutMs: 20000 });
  }

  /** Types a code into the search field and presses Enter, as a keyboard-wedge scanner does. */
  async scan(code) {
    await this.search.type(code, "\uE007");
  }
  async lookupMessage(text) {
    await screen(this.driver).text(text).waitFor({ timeoutMs: 15000 });
  }

  /** Rows as "{product}|{warehouse}|{available}|{physical line}". */
  rows() {
    return screen(this.driver)
      .role("table")
      .evaluate(
        "return [...found[0].querySelectorAll('tbody tr')].map((tr) => [...tr.querySelectorAll('td')].map((td) => td.innerText.trim()));",
      );
  }
  /** Waits until the rows pass `check`; answers them. */
  async waitForRows(check, what) {
    return until(
      this.driver,
      async () => {
        const rows = await this.rows().catch(() => []);
        return check(rows) ? rows : null;
      },
      what,
      { timeoutMs: 15000 },
    );
  }
  /** Available stock of the product's row in the warehouse, as shown ("12"). */
  async available(product, warehouse) {
    const rows = await this.waitForRows((all) => all.some((r) => r[0] === product && r[3] === warehouse), `${product} in ${warehouse}`);
    const row = rows.find((r) => r[0] === product && r[3] === warehouse);
    return row[4].split("\n")[0].trim();
  }
  async waitForAvailable(product, warehouse, figure) {
    await this.waitForRows(
      (all) => all.some((r) => r[0] === product && r[3] === warehouse && r[4].split("\n")[0].trim() === figure),
      `${product} in ${warehouse} at ${figure}`,
    );
  }

  /** "Transferir" on the row of the product in the warehouse, to `destination`. */
  async transfer(product, warehouse, destination, quantity) {
    // A row not drawn yet would make the index -1, the last row's button.
    const row = (r) => r[0] === product && r[3] === warehouse;
    const index = (await this.waitForRows((all) => all.some(row), `${product} in ${warehouse}`)).findIndex(row);
    await screen(this.driver).role("table").button("Transferir").nth(index).click();
    await this.transferDialog.waitFor();
    await this.transferDialog.field("Almacén destino").choose(destination);
    await this.transferDialog.field(/^Cantidad disponible/).fill(quantity);
    await this.transferDialog.button("Confirmar transferencia").click();
    await this.transferDialog.waitGone({ timeoutMs: 15000 });
  }

  async openAdvanced() {
    const toggle = screen(this.driver).button("Más opciones de inventario: conteos, alertas y lotes");
    // The button folds the panel too: an open panel stays open.
    if ((await toggle.evaluate("return found[0].getAttribute('aria-expanded');")) !== "true") await toggle.click();
    await screen(this.driver).heading("Control avanzado y trazabilidad").waitFor({ timeoutMs: 30000 });
  }
  async openCountsTab() {
    await screen(this.driver).role("tab", "Conteos").click();
  }
  /** Opens the first count of the history and waits for its workspace. */
  async openLatestCount() {
    await screen(this.driver).role("region", "Historial de conteos").role("button").first().click();
    await screen(this.driver).role("list", "Líneas del conteo").waitFor({ timeoutMs: 15000 });
  }
  async openLotsTab() {
    await screen(this.driver).role("tab", "Lotes").click();
  }
  /** The lot list of one warehouse and variant (by their ids), as the texts of its cards. */
  async showLots(warehouseId, variantId) {
    const filters = screen(this.driver).role("group", "Control por lotes");
    await filters.field("Almacén").chooseValue(warehouseId);
    await filters.field("Presentación o talla").chooseValue(variantId);
    await filters.button("Aplicar filtros").click();
  }
  lotCards() {
    return screen(this.driver)
      .role("list", "Lotes")
      .evaluate("return [...found[0].querySelectorAll('li')].map((li) => li.innerText.replace(/\\s+/g, ' ').trim());");
  }
  countLines() {
    return screen(this.driver)
      .role("list", "Líneas del conteo")
      .evaluate("return [...found[0].querySelectorAll('li')].map((li) => li.innerText.replace(/\\s+/g, ' ').trim());");
  }
  /** Brings the open count's lines into view (for a screenshot). */
  async showCountLines() {
    await screen(this.driver).role("list", "Líneas del conteo").evaluate("found[0].scrollIntoView({ block: 'center' });");
  }
  async fillCounted(index, value) {
    await screen(this.driver).role("list", "Líneas del conteo").field("Contado").nth(index).fill(value);
  }
  async waitForText(text) {
    await screen(this.driver).waitForText(text, { timeoutMs: 15000 });
  }
  /** Presses a button of the count and waits for its action to end (the count runs one action at a time). */
  async press(name) {
    await screen(this.driver).button(name).click();
    const idle = "return found.length > 0 && !found[0].querySelector('[aria-busy=true]');";
    await until(this.driver, () => screen(this.driver).role("region", "Conteo").evaluate(idle), `"${name}" done`, {
      timeoutMs: 15000,
    });
  }
}
