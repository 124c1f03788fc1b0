import { describe, expect, it } from "vitest";
import { validateCustomerInput, validateLoyaltySettingsInput, validateStatementQuery } from "../../core/records/customers";
import { customer } from "../sale/saleFixtures";
import { contactLine, creditLine, owesBalance, pointsMovementLine, statementRow } from "./customerFormat";
import { creditPaymentOf, customerInputOf, loyaltyInputOf, NEW_CUSTOMER_FORM, paymentProblem, statementQueryOf } from "./customerForms";
import { customerTexts, customerWords, lowerWord } from "./customerWords";

describe("customer words", () => {
  it.each([
    ["Cliente", "cliente"],
    ["PACIENTE", "paciente"],
    ["Ínstituto", "ínstituto"],
    ["SOCIO Ñandú", "socio ñandú"],
  ])("%s is lower-cased as %s", (word, lower) => {
    expect(lowerWord(word)).toBe(lower);
  });

  it("texts carry the business's words, lower case mid-sentence", () => {
    const texts = customerTexts(customerWords({ customerSingular: "Paciente", customerPlural: "Pacientes" }));
    expect(texts).toMatchObject({
      loading: "Cargando pacientes reales…",
      newButton: "Nuevo Paciente",
      newTitle: "Nuevo paciente",
      emptyAction: "Agregar paciente",
      cardTagline: "Paciente frecuente",
    });
  });
});

describe("credit and points display", () => {
  it.each([
    [{ creditEnabled: false }, "Crédito deshabilitado"],
    [{ creditEnabled: true, availableCredit: "750.5000", creditLimit: "1000.0000" }, "Disponible $750.50 de $1,000.00"],
  ])("credit line of %j", (overrides, text) => {
    expect(creditLine(customer(overrides), "MXN")).toBe(text);
  });

  it.each([
    ["0.0000", false],
    ["0.0001", true],
    ["125.5000", true],
    ["basura", false],
  ])("a balance of %s takes payments: %s", (currentBalance, owes) => {
    expect(owesBalance({ currentBalance })).toBe(owes);
  });

  it.each([
    [
      { type: "earn", folio: "A-12", points: 15 },
      { title: "Acumulación · Folio A-12", points: "+15 pts" },
    ],
    [
      { type: "redeem", folio: null, points: 40 },
      { title: "Canje · Folio —", points: "−40 pts" },
    ],
  ] as const)("points movement %j", (movement, line) => {
    expect(pointsMovementLine(movement)).toEqual(line);
  });

  it.each([
    [{ phone: "551", email: "a@b.mx" }, "CLI-0001 · 551"],
    [{ phone: null, email: "a@b.mx" }, "CLI-0001 · a@b.mx"],
    [{ phone: null, email: null }, "CLI-0001 · Sin contacto"],
  ])("contact of %j", (overrides, text) => {
    expect(contactLine(customer(overrides))).toBe(text);
  });

  it.each([
    ["charge", { type: "Cargo", charge: "$10.00", payment: "—" }],
    ["adjustment_in", { type: "Ajuste a cargo", charge: "$10.00", payment: "—" }],
    ["payment", { type: "Abono", charge: "—", payment: "$10.00" }],
    ["adjustment_out", { type: "Ajuste a favor", charge: "—", payment: "$10.00" }],
  ] as const)("a %s goes in its column", (type, columns) => {
    const movement = {
      id: "m",
      type,
      amount: "10.0000",
      resultingBalance: "5.0000",
      saleId: null,
      folio: null,
      paymentMethod: null,
      reference: "REF-1",
      note: null,
      performedByUserId: "u",
      performedByName: "Ana",
      operationId: "o",
      createdAt: "2026-01-31T18:05:00.000Z",
      replayed: false,
    };
    expect(statementRow(movement, "MXN")).toMatchObject({ ...columns, reference: "REF-1", balance: "$5.00" });
  });
});

describe("customer requests", () => {
  it("blank optional fields go out as null, an empty limit as 0, the term as a whole number", () => {
    const input = customerInputOf({ ...NEW_CUSTOMER_FORM, name: " Ana ", phone: " ", creditLimit: "", creditTermDays: "30" });
    expect(input).toEqual({
      name: " Ana ",
      phone: null,
      email: null,
      birthday: null,
      notes: null,
      status: "active",
      creditEnabled: false,
      creditLimit: "0",
      creditTermDays: 30,
    });
    expect(validateCustomerInput(input).name).toBe("Ana");
    expect(() => validateCustomerInput(customerInputOf({ ...NEW_CUSTOMER_FORM, name: "Ana", creditTermDays: "treinta" }))).toThrow(
      "El plazo debe ser un número entero de días.",
    );
  });

  it.each([
    ["cash with a register", { method: "cash", registerId: "r1" }, { registerId: "r1" }, null],
    ["cash without a register", { method: "cash", registerId: "" }, { registerId: null }, "Elige la caja abierta que recibe el efectivo."],
    ["card never names a register", { method: "card", registerId: "r1" }, { registerId: null }, null],
  ] as const)("payment: %s", (_name, form, expected, problem) => {
    const full = { amount: " 50 ", reference: "", note: "  ", ...form };
    expect(paymentProblem(full)).toBe(problem);
    const payment = creditPaymentOf(full, "b1");
    expect(payment).toEqual({ branchId: "b1", method: form.method, amount: "50", ...expected });
    expect(payment).not.toHaveProperty("reference");
  });

  it("a statement asks from the first instant of Desde to the last of Hasta, and refuses a reversed range", () => {
    const query = statementQueryOf({ from: "2026-03-09", to: "2026-03-10" });
    expect(query.limit).toBe(50);
    expect(new Date(query.from!).getHours()).toBe(0);
    const to = new Date(query.to!);
    expect([to.getDate(), to.getHours(), to.getMinutes(), to.getSeconds(), to.getMilliseconds()]).toEqual([10, 23, 59, 59, 999]);
    expect(statementQueryOf({ from: "", to: "" }, "c2")).toEqual({ limit: 50, cursor: "c2" });
    expect(() => validateStatementQuery(statementQueryOf({ from: "2026-03-11", to: "2026-03-10" }))).toThrow(
      "El rango de fechas no es válido.",
    );
  });

  it.each([
    [{ minimumRedemption: "" }, { minimumRedemption: null, pointsEarned: 2 }],
    [{ minimumRedemption: "100" }, { minimumRedemption: 100, pointsEarned: 2 }],
  ])("points programme %j", (overrides, expected) => {
    const input = loyaltyInputOf({ enabled: true, spendAmount: "10", pointsEarned: "2", redemptionValue: "0.5", ...overrides });
    expect(validateLoyaltySettingsInput(input)).toMatchObject(expected);
  });

  it("points earned that are not a whole number are refused with a Spanish message", () => {
    const input = loyaltyInputOf({ enabled: true, spendAmount: "10", pointsEarned: "1.5", redemptionValue: "0.5", minimumRedemption: "" });
    expect(() => validateLoyaltySettingsInput(input)).toThrow("Los puntos ganados deben ser un número entero.");
  });
});
