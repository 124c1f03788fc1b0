// "Estadísticas" on the real window against the stand-in service: three cash sales at the
// counter move today's indicators by exactly their tickets and totals; the dashboard
// shows them with money to the cent, the sales report lists today, and the exported CSV holds the same rows
// as the service's report and the table on screen; the demo's received purchases still owed
// are listed as accounts payable.
import assert from "node:assert/strict";
import { existsSync, readFileSync, statSync } from "node:fs";
import path from "node:path";
import { after, before, describe, it } from "node:test";
import { openWindow } from "../lib/session.js";
import { serviceSession } from "../lib/service.js";
import { until } from "../lib/locate.js";
import { App, settledScreenshot } from "../lib/pages/index.js";
import { ReportsScreen } from "../lib/pages/reports.js";

const sandbox = process.env.VESKAR_SANDBOX_URL;
const OWNER = ["dueno@demo.veskar.mx", "Esperanza2026"];
/** The service's decimal text as the screen shows money: to the cent, half up, with digit groups. */
const money = (text) => {
  const [whole = "0", fraction = ""] = String(text).replace(/^-/, "").split(".");
  const cents = BigInt(whole + fraction.slice(0, 2).padEnd(2, "0")) + (fraction.charAt(2) >= "5" ? 1n : 0n);
  const digits = cents.toString().padStart(3, "0");
  const grouped = digits.slice(0, -2).replace(/\B(?=(\d{3})+(?!\d))/g, ",");
  return `MXN ${String(text).startsWith("-") && cents > 0n ? "−" : ""}${grouped}.${digits.slice(-2)}`;
};

/** Rows of a CSV: quoted fields may hold commas, quotes and line breaks. */
function parseCsv(text) {
  const rows = [];
  let row = [];
  let field = "";
  let quoted = false;
  for (let i = 0; i < text.length; i += 1) {
    const ch = text[i];
    if (quoted) {
      if (ch === '"' && text[i + 1] === '"') ((field += '"'), (i += 1));
      else if (ch === '"') quoted = false;
      else field += ch;
    } else if (ch === '"') quoted = true;
    else if (ch === ",") (row.push(field), (field = ""));
    else if (ch === "\n") (row.push(field.replace(/\r$/, "")), rows.push(row), (row = []), (field = ""));
    else field += ch;
  }
  if (field || row.length) rows.push([...row, field]);
  return rows;
}

describe("reports", { skip: sandbox ? false : "VESKAR_SANDBOX_URL is not set" }, () => {
  let session;
  let app;
  let service;
  let reports;
  let before0;
  const sales = [];
  const summary = async () => {
    const body = await service.call("GET", `/reports/summary?period=today&branchId=${service.branch.id}`);
    const kpi = (key) => body.kpis.find((k) => k.key === key).value;
    return {
      tickets: Number(kpi("tickets")),
      net: Number(kpi("net")),
      netText: kpi("net"),
      averageText: kpi("averageTicket"),
      localFrom: body.period.localFrom,
    };
  };

  before(async () => {
    service = await serviceSession(...OWNER);
    await service.ensureOpenShift();
    before0 = await summary();
    session = await openWindow();
    app = new App(session.driver);
    reports = new ReportsScreen(session.driver);
    await app.startSignedOut();
    await app.signInToShell(...OWNER);
    const counter = await app.openSale();
    await counter.waitUntilReady();
    // Three tickets whose average (76 / 3) does not come out even.
    for (const product of ["Arroz blanco 1 kg", "Agua natural 1 L", "Arroz blanco 1 kg"]) {
      await counter.scan(await service.codeOf(product));
      await counter.waitForLines(1);
      await counter.waitChargeReady();
      const checkout = await counter.openCheckout();
      await checkout.setReceived(1, "500");
      const { folio } = await checkout.completeAndSeeTicket();
      await checkout.ticket.close();
      const sale = (await service.sales("completed")).find((s) => s.folio === folio);
      assert.ok(sale, `the service holds the sale ${folio}`);
      sales.push(sale);
    }
  });
  after(async () => {
    if (app) await app.shell.signOut().catch(() => undefined);
    await session?.close();
  });

  it("the sales move today's figures by their tickets and totals, and the dashboard shows them to the cent", async () => {
    const now = await summary();
    assert.equal(now.tickets, before0.tickets + sales.length);
    const sold = sales.reduce((sum, sale) => sum + Math.round(Number(sale.total) * 10000), 0);
    assert.equal(Math.round(now.net * 10000), Math.round(before0.net * 10000) + sold);

    await app.shell.openModule("Estadísticas");
    await reports.waitUntilShown();
    await reports.choosePeriod("Hoy");
    await reports.waitForKpi("Tickets", (text) => text.startsWith(`Tickets ${now.tickets} `), `Tickets ${now.tickets}`);
    await reports.waitForKpi(
      "Ventas netas",
      (text) => text.startsWith(`Ventas netas ${money(now.netText)}`),
      `Ventas netas ${money(now.netText)}`,
    );
    // The service gives the average ticket to four decimals; the card shows it to the cent, half up.
    await reports.waitForKpi(
      "Ticket promedio",
      (text) => text.startsWith(`Ticket promedio ${money(now.averageText)} `),
      `Ticket promedio ${money(now.averageText)} (the service's ${now.averageText})`,
    );
    await app.shell.dismissNotices();
    await settledScreenshot(session.driver, "reports-dashboard");
    // Over 30 days the trend is a chart: its grid and its points are labelled to the cent too.
    await reports.choosePeriod("Últimos 30 días");
    const labels = await reports.showTrend();
    assert.ok(labels.length > 3, "the chart labels its grid and points as money");
    for (const label of labels) assert.doesNotMatch(label, /MXN [\d,]+\.\d{3}/, label);
    await settledScreenshot(session.driver, "reports-trend");
    await reports.choosePeriod("Hoy");
  });

  it("the sales report lists today and its CSV export holds the same rows", async () => {
    const downloads = process.env.VESKAR_DOWNLOAD_DIR;
    assert.ok(downloads, "VESKAR_DOWNLOAD_DIR is not set: the host has nowhere to save downloads under automation");
    await reports.openSection("Ventas");
    const { tickets } = await summary();
    const shown = await reports.waitForTableRows(
      (rows) => rows.length === 1 && rows[0][1] === String(tickets),
      `the sales table: one row, today, with ${tickets} tickets`,
    );
    assert.equal(shown.length, 1, "one row: today");
    await settledScreenshot(session.driver, "reports-sales");

    const name = `VESKAR-sales-${before0.localFrom}-${before0.localFrom}.csv`;
    await reports.exportCsv();
    const file = path.join(downloads, name);
    await until(session.driver, async () => existsSync(file) && statSync(file).size > 0, `${name} saved`, { timeoutMs: 15000 });
    const [header, ...rows] = parseCsv(readFileSync(file, "utf8"));
    const expected = await service.call("GET", `/reports/sales?period=today&branchId=${service.branch.id}&pageSize=100`);
    assert.deepEqual(
      header,
      expected.columns.map((c) => c.label),
    );
    assert.deepEqual(
      rows,
      expected.rows.map((r) => expected.columns.map((c) => r[c.key] ?? "")),
    );
    assert.equal(rows[0][0], before0.localFrom);
    assert.equal(rows[0][1], String(tickets));
  });

  it("accounts payable list the received purchases still owed, as the service reports them", async () => {
    const expected = await service.call("GET", `/reports/payables?period=today&branchId=${service.branch.id}&pageSize=100`);
    assert.ok(expected.rows.length > 0, "the demo holds received purchases with a balance");
    const owed = expected.kpis.find((k) => k.key === "payables").value;
    await reports.openSection("Compras / Proveedores");
    await reports.chooseReport("Cuentas por pagar");
    await reports.waitForKpi("Por pagar", (text) => text.startsWith(`Por pagar ${money(owed)}`), `Por pagar ${money(owed)}`);
    const payables = JSON.stringify(expected.rows.map((r) => [r.label, r.folio]));
    const shown = await reports.waitForTableRows(
      (rows) => JSON.stringify(rows.map((r) => [r[0], r[1]])) === payables,
      "the payables table",
    );
    assert.deepEqual(
      shown.map((r) => [r[0], r[1]]),
      expected.rows.map((r) => [r.label, r.folio]),
    );
    await settledScreenshot(session.driver, "reports-payables");
  });
});
