// The agenda on the real window, signed in as the demo salon: an appointment
// booked from the provider's free slots, a cash deposit whose reply is lost
// and that still enters the register's session once, the appointment moved
// through its statuses and printed on its own.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { after, before, describe, it } from "node:test";
import { nextPdf, pdfImage, pdfPages, pdfs, pdfText, printDir } from "../lib/pdf.js";
import { armFault, serviceSession } from "../lib/service.js";
import { bothThemes, settledScreenshot, signedInWindow } from "../lib/pages/index.js";
import { AgendaScreen } from "../lib/pages/appointments.js";

const sandbox = process.env.VESKAR_SANDBOX_URL;
const SALON = ["salon@demo.veskar.mx", "Salon2026"];
const CUSTOMER = "Paola Jiménez";
const SERVICE = "Corte de dama";
const PROVIDER = "Carla Méndez";
const REGISTER = "Caja Recepción";
const cents = (text) => Math.round(Number(text) * 100);

/** The next working day (Monday to Saturday) after today in the salon's time zone, as YYYY-MM-DD. */
function nextWorkingDay(zone = "America/Mexico_City") {
  const today = new Intl.DateTimeFormat("en-CA", { timeZone: zone }).format(new Date());
  const day = new Date(`${today}T12:00:00Z`);
  do day.setUTCDate(day.getUTCDate() + 1);
  while (day.getUTCDay() === 0);
  return day.toISOString().slice(0, 10);
}

describe("appointments", { skip: sandbox ? false : "VESKAR_SANDBOX_URL is not set" }, () => {
  let signedIn;
  let app;
  let agenda;
  let service;
  let shift;
  const day = nextWorkingDay();
  const expectedCash = async () => cents((await service.call("GET", `/cash/current?registerId=${shift.registerId}`)).expectedCash);

  before(async () => {
    service = await serviceSession(...SALON);
    shift = await service.ensureOpenShift();
    signedIn = await signedInWindow(...SALON);
    app = signedIn.app;
    agenda = new AgendaScreen(signedIn.driver);
    await app.shell.openModule("Citas");
    await agenda.waitUntilShown();
  });
  after(async () => signedIn?.close());

  it("books an appointment from the provider's availability", async () => {
    const { driver } = signedIn;
    await app.shell.dismissNotices();
    await bothThemes(driver, "appointments-agenda");
    const slots = await agenda.startBooking({ customer: CUSTOMER, service: SERVICE, provider: { word: "Estilista", name: PROVIDER }, day });
    assert.ok(slots.length > 1, `free slots offered: ${slots.join(", ")}`);
    const slot = slots[1];
    await agenda.chooseSlot(slot);
    await bothThemes(driver, "appointments-new");
    await agenda.confirmBooking();
    assert.equal(await agenda.status(), "Confirmada");
    assert.ok(await agenda.detail.shows(CUSTOMER));
    assert.ok(await agenda.detail.shows(PROVIDER));
    await agenda.closeDetail();

    await agenda.showDay(day);
    await agenda.column(PROVIDER).waitForText(CUSTOMER, { timeoutMs: 15000 });
    assert.ok(await agenda.column(PROVIDER).shows(slot), `the card starts at ${slot}`);
  });

  it("takes a cash deposit once although its reply was lost", async () => {
    const { driver } = signedIn;
    await agenda.open(PROVIDER, CUSTOMER);
    const before = await expectedCash();
    await agenda.fillCashDeposit("100", REGISTER);
    await bothThemes(driver, "appointments-deposit");
    const [appointment] = (
      await service.call("GET", `/appointments?branchId=${service.branch.id}&from=${day}T00:00:00Z&to=${day}T23:59:59Z`)
    ).data.filter((a) => a.customerName === CUSTOMER && a.providerName === PROVIDER);
    await armFault("drop_reply", "POST", service.path(`/appointments/${appointment.id}/payments`));
    await agenda.submitDeposit();
    await agenda.deposit.waitForText("No fue posible registrar el anticipo.", { timeoutMs: 15000 });
    assert.equal(await expectedCash(), before + 10000, "the lost reply's deposit reached the session");

    // The same deposit again: the service recognises it and the session grows no further.
    await agenda.submitDeposit();
    await agenda.deposit.waitGone({ timeoutMs: 15000 });
    await agenda.detail.waitForText("$100.00");
    assert.match(await agenda.detail.readText(), /Saldo estimado\s*\$150\.00/);
    assert.equal(await expectedCash(), before + 10000, "the deposit entered the session once");
  });

  it("moves the appointment through its statuses and prints it alone", async () => {
    const { driver } = signedIn;
    for (const [button, label] of [
      ["Check-in", "Llegó"],
      ["Iniciar", "En servicio"],
      ["Completar", "Completada"],
    ])
      await agenda.moveTo(button, label);
    assert.equal(await agenda.status(), "Completada");
    assert.equal(await agenda.detail.button("Cancelar").exists(), false, "a completed appointment cannot be cancelled");
    await settledScreenshot(driver, "appointments-completed");

    if (printDir) {
      const before = pdfs();
      await agenda.detail.button("Imprimir").click();
      const file = await nextPdf(before);
      assert.equal(pdfPages(file).pages, 1, "one sheet");
      const text = pdfText(file);
      for (const part of ["Estética Bella Luna", CUSTOMER, PROVIDER, SERVICE, "Completada", "Anticipo", "$100.00"])
        assert.ok(text.includes(part), `the printout shows ${part}:\n${text}`);
      assert.doesNotMatch(text, /Nueva cita|Horarios disponibles|Check-in/, "only the appointment is printed");
      pdfImage(file, "appointments-print");
      // The top 70 mm of the sheet hold its start.
      const top = execFileSync("pdftotext", ["-x", "0", "-y", "0", "-W", "1000", "-H", "200", file, "-"], { encoding: "utf8" });
      assert.match(top, /Estética Bella Luna[\s\S]*Paola Jiménez/, "the appointment starts at the top of the page");
    }
    await agenda.closeDetail();
  });
});
