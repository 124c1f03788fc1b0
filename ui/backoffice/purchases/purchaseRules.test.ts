import { describe, expect, it } from "vitest";
import { validateInput } from "../../core/records/common";
import { ReceiptInput, SupplierInput } from "../../core/records/purchases";
import type { PurchaseLine } from "../../core/records/purchases";
import {
  canPay,
  canReceive,
  payableAge,
  paymentBody,
  pendingEntered,
  readLots,
  receiptBody,
  supplierBody,
  EMPTY_SUPPLIER,
  type ReceiptDraftLine,
} from "./purchaseRules";

const line = (over: Partial<PurchaseLine> = {}): PurchaseLine => ({
  id: "00000000-0000-4000-8000-000000000001",
  variantId: "00000000-0000-4000-8000-000000000002",
  productName: "Yogurt",
  variantName: "Default",
  supplierSku: null,
  code: null,
  presentationName: null,
  enteredQuantity: "24.0000",
  quantityOrdered: "24.0000",
  quantityReceived: "0.0000",
  conversionFactor: "1.0000",
  enteredUnitCost: "9.5000",
  unitCost: "9.5000",
  total: "228.0000",
  ...over,
});

describe("pending quantity in the entered unit", () => {
  it.each([
    ["two boxes of 12 with 12 received", "24.0000", "12.0000", "12.0000", "1"],
    ["base units, half received", "24.0000", "12.0000", "1.0000", "12"],
    ["a pack of 3 with one unit received", "3.0000", "1.0000", "3.0000", "0.6667"],
    ["a pack of 3 with two received (rounds half up)", "3.0000", "2.0000", "3.0000", "0.3333"],
    ["a fractional pack", "10.5000", "0.0000", "0.2500", "42"],
    ["everything received", "24.0000", "24.0000", "12.0000", "0"],
    ["received beyond the order", "24.0000", "30.0000", "1.0000", "0"],
  ])("%s → %s", (_name, ordered, received, factor, expected) => {
    const pending = pendingEntered(line({ quantityOrdered: ordered, quantityReceived: received, conversionFactor: factor }));
    expect(pending).toBe(expected);
    // Whatever it writes passes the quantity rule.
    expect(pending).toMatch(/^\d{1,14}(\.\d{1,4})?$/);
  });
});

describe("lots text", () => {
  it.each([
    ["one lot without expiry", "LOTE-A:6", "6", [{ lotCode: "LOTE-A", quantity: "6", expirationDate: null }]],
    [
      "lines and commas, blanks skipped, parts trimmed",
      " A : 4 : 2027-01-31 ,\n\n B:2",
      "6",
      [
        { lotCode: "A", quantity: "4", expirationDate: "2027-01-31" },
        { lotCode: "B", quantity: "2", expirationDate: null },
      ],
    ],
  ])("reads %s", (_name, text, received, lots) => {
    expect(readLots(text, received)).toEqual({ ok: true, lots });
  });

  it.each([
    ["a code alone", "LOTE-A", "6", ["Lote 1 («LOTE-A»): Cada lote requiere código:cantidad y puede incluir :caducidad."]],
    ["a missing code", ":6", "6", ["Lote 1 («:6»): Cada lote requiere código:cantidad y puede incluir :caducidad."]],
    ["a bad quantity", "A:seis", "6", ["Lote 1 («A:seis»): la cantidad «seis» debe ser positiva con máximo 4 decimales."]],
    ["a zero quantity", "A:0", "6", ["Lote 1 («A:0»): la cantidad «0» debe ser positiva con máximo 4 decimales."]],
    [
      "an impossible date",
      "A:6:2027-02-30",
      "6",
      ["Lote 1 («A:6:2027-02-30»): la caducidad «2027-02-30» no es una fecha AAAA-MM-DD que exista."],
    ],
    [
      "each bad line by its number",
      "A:3\nB\nC:x",
      "6",
      [
        "Lote 2 («B»): Cada lote requiere código:cantidad y puede incluir :caducidad.",
        "Lote 3 («C:x»): la cantidad «x» debe ser positiva con máximo 4 decimales.",
      ],
    ],
    ["lots that do not add up", "A:4,B:1", "6", ["Los lotes suman 5 y recibes 6; deben coincidir."]],
    ["nothing written", "  \n ", "6", ["Escribe los lotes que recibes. Cada lote requiere código:cantidad y puede incluir :caducidad."]],
  ])("refuses %s", (_name, text, received, errors) => {
    expect(readLots(text, received)).toEqual({ ok: false, errors });
  });
});

describe("receipt body", () => {
  const draft = (quantity: string, tracksLots = false, lotsText = "", over: Partial<PurchaseLine> = {}): ReceiptDraftLine => ({
    line: line(over),
    tracksLots,
    quantity,
    lotsText,
  });
  const other = { id: "00000000-0000-4000-8000-000000000009", productName: "Leche" };

  it("leaves zero lines out and sends lots with the tracked ones", () => {
    const read = receiptBody([draft("12", true, "L1:12:2031-03-31"), draft("0", false, "", other)]);
    expect(read).toEqual({
      ok: true,
      body: {
        lines: [{ purchaseLineId: line().id, quantity: "12", lots: [{ lotCode: "L1", quantity: "12", expirationDate: "2031-03-31" }] }],
      },
    });
  });

  it("sends nothing while one lot line does not read, and names the product", () => {
    expect(receiptBody([draft("6", false, "", other), draft("6", true, "LOTE-A")])).toEqual({
      ok: false,
      errors: ["Yogurt: Lote 1 («LOTE-A»): Cada lote requiere código:cantidad y puede incluir :caducidad."],
    });
  });

  it("refuses an empty receipt, and a quantity of five decimals reaches the quantity rule", () => {
    expect(receiptBody([draft("0"), draft("")])).toEqual({ ok: false, errors: ["Indica al menos una cantidad a recibir."] });
    const read = receiptBody([draft("0.66667")]);
    expect(read.ok).toBe(true);
    if (read.ok) expect(() => validateInput(ReceiptInput, { operationId: crypto.randomUUID(), ...read.body })).toThrow(/4 decimales/);
  });
});

describe("payable ages", () => {
  const now = new Date("2027-03-31T12:00:00Z");
  it.each([
    ["2027-03-31T08:00:00Z", 0, "0–30 días"],
    ["2027-03-01T12:00:00Z", 30, "0–30 días"],
    ["2027-02-28T12:00:00Z", 31, "31–60 días"],
    ["2027-01-30T12:00:00Z", 60, "31–60 días"],
    ["2027-01-01T00:00:00Z", 89, "61–90 días"],
    ["2026-12-01T00:00:00Z", 120, "Más de 90 días"],
    ["2027-04-02T00:00:00Z", 0, "0–30 días"],
  ])("%s is %i days old (%s)", (createdAt, days, bucket) => {
    expect(payableAge(createdAt, now)).toMatchObject({ days, bucket });
  });
});

describe("request bodies", () => {
  it("a card payment names no register even with one chosen", () => {
    const form = { amount: "100", method: "card" as const, registerId: "00000000-0000-4000-8000-000000000003", reference: "" };
    expect(paymentBody(form, "b").registerId).toBeNull();
    expect(paymentBody({ ...form, method: "cash" }, "b").registerId).toBe(form.registerId);
  });

  it("a supplier sends empty texts as null, an empty limit as 0 and refuses a bad term", () => {
    const body = supplierBody({ ...EMPTY_SUPPLIER, name: " Lácteos ", phone: " ", paymentTermDays: "15" }, "inactive");
    expect(body).toMatchObject({ phone: null, email: null, creditLimit: "0", paymentTermDays: 15, status: "inactive" });
    expect(validateInput(SupplierInput, body).name).toBe("Lácteos");
    expect(() => validateInput(SupplierInput, supplierBody({ ...EMPTY_SUPPLIER, name: "X", paymentTermDays: "15 días" }))).toThrow(/plazo/);
  });
});

describe("what a purchase offers", () => {
  it.each([
    ["ordered", "228.0000", true, false],
    ["partially_received", "228.0000", true, true],
    ["received", "10.0000", false, true],
    ["received", "0.0000", false, false],
    ["cancelled", "228.0000", false, false],
    ["draft", "228.0000", false, false],
  ] as const)("%s with %s due: receive %s, pay %s", (status, amountDue, receive, pay) => {
    expect(canReceive({ status })).toBe(receive);
    expect(canPay({ status, amountDue })).toBe(pay);
  });
});
