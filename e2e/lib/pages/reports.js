// "Estadísticas": the period, the section tabs, the indicator cards, the detail table and its export.
import { screen, until } from "../locate.js";

export class ReportsScreen {
  constructor(driver) {
    this.driver = driver;
    this.page = screen(driver);
  }
  async waitUntilShown() {
    await this.page.heading("Estadísticas").waitFor({ timeoutMs: 15000 });
  }
  async choosePeriod(label) {
    await this.page.field("Periodo").choose(label);
  }
  /** Brings the trend chart into view and answers its money labels (grid and points), for a person to read. */
  async showTrend() {
    const chart = this.page.role("img", "Ventas en el tiempo");
    await chart.waitFor({ timeoutMs: 15000 });
    return chart.evaluate(
      "found[0].scrollIntoView({ block: 'center' });" +
        "return [...found[0].querySelectorAll('text, title')].map((t) => t.textContent).filter((t) => t.includes('MXN'));",
    );
  }
  /** Within a section of several reports ("Cuentas por pagar"). */
  async chooseReport(label) {
    await this.page.field("Reporte").choose(label);
  }
  async openSection(label) {
    await this.page.role("tab", label).click();
  }
  /** The text of the indicator card whose label is `label` ("Tickets", "Ventas netas"), "" while there is none. */
  async kpiText(label) {
    return this.page
      .heading("Estadísticas")
      .evaluate(
        "const card = [...document.querySelectorAll('[data-kpi]')].find((li) => li.firstElementChild?.textContent === args[0]);" +
          "return card ? card.innerText.replace(/\\s+/g, ' ') : '';",
        label,
      );
  }
  async waitForKpi(label, check, what) {
    await until(this.driver, async () => check(await this.kpiText(label)), what, { timeoutMs: 20000 });
  }
  table() {
    return this.page.role("table");
  }
  /** Every body row of the detail table as the texts of its cells. */
  async tableRows() {
    return this.table().evaluate(
      "return [...found[0].querySelectorAll('tbody tr')].map((tr) => [...tr.querySelectorAll('td')].map((td) => td.textContent.trim()));",
    );
  }
  /**
   * Waits until the detail table's rows pass `check` and answers them: after a change of section or
   * report the table of the one before stays on view until the new rows arrive.
   */
  async waitForTableRows(check, what) {
    return until(
      this.driver,
      async () => {
        if (!(await this.table().exists())) return null;
        const rows = await this.tableRows();
        return check(rows) ? rows : null;
      },
      what,
      { timeoutMs: 20000 },
    );
  }
  async exportCsv() {
    await this.page.button("Exportar CSV").click();
  }
}
