import { describe, expect, it } from "vitest";
import {
  addLookupItem,
  unitPriceText,
  balanceAfter,
  centsReceived,
  createProblem,
  createRequestOf,
  dueDateOfDay,
  EMPTY_NEW_LAYAWAY,
  estimates,
  localDate,
  paymentProblem,
  paymentRequestOf,
  setLineQuantity,
  statusTone,
  type NewLine,
} from "./layawayRules";

const item = { variantId: "v1", productName: "Sala", variantName: "Gris", price: "0.1000", availableQuantity: "3.0000" };
const line = (quantity: string, unitPrice: string, variantId = "v1"): NewLine => ({
  variantId,
  productName: "Sala",
  variantName: "Gris",
  quantity,
  unitPrice,
  availableQuantity: null,
});

describe("layaway estimates", () => {
  it.each([
    // 0.1 + 0.2 in floating point is 0.30000000000000004; in ten-thousandths it is exact.
    [
      "cents that floats get wrong",
      [line("1", "0.1000"), line("1", "0.2000", "v2")],
      "0",
      { total: "0.30", deposit: "0.00", pending: "0.30" },
    ],
    ["fractions round half up", [line("1.5", "3.3300")], "0", { total: "5.00", deposit: "0.00", pending: "5.00" }],
    [
      "a deposit above the total leaves nothing pending",
      [line("2", "100")],
      "250",
      { total: "200.00", deposit: "250.00", pending: "0.00" },
    ],
    [
      "large amounts stay exact",
      [line("3", "33333333333.3333")],
      "0.01",
      { total: "100000000000.00", deposit: "0.01", pending: "99999999999.99" },
    ],
    ["an unreadable deposit counts as none", [line("1", "10")], "abc", { total: "10.00", deposit: "0.00", pending: "10.00" }],
  ])("%s", (_name, lines, deposit, expected) => {
    expect(estimates(lines, deposit)).toEqual(expected);
  });

  it("a second click on a variant adds one more; a typed zero, negative or unreadable quantity removes the line", () => {
    const twice = addLookupItem(addLookupItem([], item), item);
    expect(twice).toHaveLength(1);
    expect(twice[0]).toMatchObject({ quantity: "2.0000", unitPrice: "0.1000", availableQuantity: "3.0000" });
    expect(setLineQuantity(twice, "v1", "2.5")[0]!.quantity).toBe("2.5");
    for (const typed of ["0", "-1", "dos", ""]) expect(setLineQuantity(twice, "v1", typed)).toEqual([]);
  });
});

describe("layaway amounts", () => {
  it.each([
    ["1200.0000", "$1,200.00"],
    ["444.4583", "$444.46"],
    ["0.0050", "$0.01"],
    [null, "$-"],
  ])("the total %s shows to the cent as %s", (amount, shown) => {
    expect(centsReceived(amount)).toBe(shown);
  });

  it.each([
    ["26.0000", "$26.00"],
    ["0.1250", "$0.125"],
    ["1234.5678", "$1,234.5678"],
  ])("the unit price %s keeps its own decimals beyond the cent: %s", (amount, shown) => {
    expect(unitPriceText(amount)).toBe(shown);
  });
});

describe("layaway due dates", () => {
  it("a calendar day is sent as its local midnight and shown back as the same day", () => {
    const sent = dueDateOfDay("2026-03-09")!;
    const back = new Date(sent);
    expect([back.getFullYear(), back.getMonth(), back.getDate(), back.getHours(), back.getMinutes()]).toEqual([2026, 2, 9, 0, 0]);
    expect(localDate(sent)).toBe(new Date(2026, 2, 9).toLocaleDateString("es-MX"));
  });

  it.each([[""], ["09/03/2026"], ["mañana"]])("%j is no due date", (day) => {
    expect(dueDateOfDay(day)).toBeNull();
  });

  it.each([[null], [undefined], ["no es fecha"]])("%j is shown as -", (value) => {
    expect(localDate(value)).toBe("-");
  });
});

describe("creating a layaway", () => {
  const customer = { id: "c1", name: "Ana", customerCode: "CLI-1" };
  const where = { branchId: "b1", warehouseId: "w1", registerId: "r1", priceListId: "p1" };

  it.each([
    ["no customer", {}, "Debes seleccionar un cliente."],
    ["no lines", { customer }, "Debes agregar al menos un producto."],
    ["no due date", { customer, lines: [line("1", "10")] }, "La fecha límite es obligatoria."],
    ["complete", { customer, lines: [line("1", "10")], dueDay: "2026-03-09" }, null],
  ])("%s", (_name, overrides, problem) => {
    expect(createProblem({ ...EMPTY_NEW_LAYAWAY, ...overrides })).toBe(problem);
  });

  it.each([
    ["0", null],
    ["0.00", null],
    ["150", { amount: "150", method: "card", reference: "T-1" }],
  ])("an initial payment of %s is sent as %j", (initialAmount, initialPayment) => {
    const form = {
      ...EMPTY_NEW_LAYAWAY,
      customer,
      lines: [line("2", "10")],
      dueDay: "2026-03-09",
      initialAmount,
      initialMethod: "card" as const,
      initialReference: " T-1 ",
    };
    expect(createRequestOf(form, where)).toEqual({
      branchId: "b1",
      warehouseId: "w1",
      registerId: "r1",
      customerId: "c1",
      priceListId: "p1",
      dueDate: dueDateOfDay("2026-03-09"),
      note: null,
      lines: [{ variantId: "v1", quantity: "2" }],
      initialPayment,
    });
  });
});

describe("layaway instalments", () => {
  const form = { amount: "", method: "cash" as const, registerId: "r1", reference: "" };

  it.each([
    ["", "Escribe el monto del abono."],
    ["0", "El abono debe ser de al menos $0.01."],
    ["0.001", "El abono debe ser de al menos $0.01."],
    ["0.01", null],
    ["250", null],
    ["250.0001", "El abono no puede superar el saldo pendiente."],
    ["-5", "Escribe el monto del abono."],
  ])("an amount of %j against a balance of 250: %s", (amount, problem) => {
    expect(paymentProblem({ ...form, amount }, "250.0000")).toBe(problem);
  });

  it("cash needs the register and sends it; other methods send none", () => {
    expect(paymentProblem({ ...form, amount: "10", registerId: "" }, "250")).toBe("Elige la caja que recibe el efectivo.");
    expect(paymentRequestOf({ ...form, amount: " 10 " })).toEqual({ amount: "10", method: "cash", registerId: "r1" });
    expect(paymentRequestOf({ ...form, amount: "10", method: "card", reference: "V-9" })).toEqual({
      amount: "10",
      method: "card",
      registerId: null,
      reference: "V-9",
    });
  });

  it.each([
    ["250.0000", "100", "150.00"],
    ["250.0000", "300", "0.00"],
    ["250.0000", "", "250.00"],
  ])("balance %s less %j is %s", (balance, amount, after) => {
    expect(balanceAfter(balance, amount)).toBe(after);
  });

  it.each([
    ["active", "accent"],
    ["paid", "success"],
    ["completed", "neutral"],
    ["on_hold", "neutral"],
  ])("status %s is %s", (status, tone) => {
    expect(statusTone(status)).toBe(tone);
  });
});
