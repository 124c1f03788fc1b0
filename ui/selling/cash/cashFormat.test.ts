import { describe, expect, it } from "vitest";
import type { CashMovement } from "../../core/records/cash";
import {
  cashDateTime,
  cashMoney,
  differenceMark,
  differenceTone,
  movementTitle,
  outgoingMoney,
  reasonOptions,
  signedMovementAmount,
} from "./cashFormat";
import { cashCutRows, shiftSummaryRows } from "./cashReport";
import { cashSession } from "./testFixtures";

describe("cash display rules", () => {
  it.each([
    ["1234.5000", "MXN", "$1,234.50"],
    ["0.1234", "MXN", "$0.1234"],
    ["0.12345", "MXN", "$0.1235"],
    ["12345678901234.5678", "MXN", "$12,345,678,901,234.5678"],
    ["-12.5000", "MXN", "−$12.50"],
    ["10.0000", "pesos", "10.00 pesos"],
    [null, "MXN", "Oculto"],
  ])("money %s in %s reads %s", (amount, currency, text) => {
    expect(cashMoney(amount, currency)).toBe(text);
  });

  it.each([
    [
      "2026-01-31T18:05:00.000Z",
      new Intl.DateTimeFormat("es-MX", { dateStyle: "medium", timeStyle: "short" }).format(new Date("2026-01-31T18:05:00.000Z")),
    ],
    [null, "—"],
    [undefined, "—"],
    ["not a time", "—"],
  ])("time stamp %s reads %s", (value, text) => {
    expect(cashDateTime(value)).toBe(text);
  });

  it.each([
    [null, null, "success"],
    ["0.0000", "zero", "success"],
    ["-0.0000", "zero", "success"],
    ["0.0100", "over", "warning"],
    ["-25.0000", "short", "danger"],
  ] as const)("difference %s is marked %s in the %s tone", (difference, mark, tone) => {
    expect(differenceMark(difference)).toBe(mark);
    expect(differenceTone(difference)).toBe(tone);
  });

  it("supplier payments read as money going out unless zero", () => {
    expect(outgoingMoney("150.0000", "MXN")).toBe("−$150.00");
    expect(outgoingMoney("0.0000", "MXN")).toBe("$0.00");
  });

  it.each([
    [{ type: "sale_cash", reasonCode: "sale", referenceFolio: "A-17", direction: "in" }, "Venta A-17", "+$25.00"],
    [{ type: "customer_payment", reasonCode: "customer_payment", referenceFolio: null, direction: "in" }, "Abono de cliente", "+$25.00"],
    [{ type: "supplier_payment", reasonCode: "supplier_payment", referenceFolio: null, direction: "out" }, "Pago a proveedor", "−$25.00"],
    [{ type: "manual_out", reasonCode: "withdrawal", referenceFolio: null, direction: "out" }, "Retiro", "−$25.00"],
    [{ type: "manual_in", reasonCode: "change_fund", referenceFolio: null, direction: "in" }, "Fondo de cambio", "+$25.00"],
  ] as const)("movement %o reads %s %s", (fields, title, amount) => {
    const row = { ...fields, amount: "25.0000" } as Pick<CashMovement, "type" | "reasonCode" | "referenceFolio" | "direction" | "amount">;
    expect(movementTitle(row)).toBe(title);
    expect(signedMovementAmount(row, "MXN")).toBe(amount);
  });

  it("offers the reasons of each direction", () => {
    expect(reasonOptions("manual_in").map((option) => option.label)).toEqual(["Efectivo agregado", "Fondo de cambio", "Otro"]);
    expect(reasonOptions("manual_out").map((option) => option.label)).toEqual(["Gasto", "Retiro", "Otro"]);
  });
});

describe("cash summary rows", () => {
  const value = (rows: { label: string; value: string }[], label: string) => rows.find((row) => row.label === label)?.value;

  it("the shift summary withholds the expected cash until closing", () => {
    const rows = shiftSummaryRows(cashSession({ expectedCash: null }).summary, "MXN");
    expect(value(rows, "Efectivo esperado")).toBe("Oculto hasta el cierre");
    expect(value(rows, "Pagos proveedores")).toBe("−$40.00");
    expect(rows.map((row) => row.label)).toEqual([
      "Tickets",
      "Total ventas",
      "Efectivo",
      "Tarjeta",
      "Transferencia",
      "Otros",
      "Crédito cliente",
      "Abonos clientes",
      "Pagos proveedores",
      "Entradas manuales",
      "Salidas manuales",
      "Efectivo esperado",
    ]);
  });

  it("the cut of a closed session shows who closed it and marks the difference", () => {
    const rows = cashCutRows(
      cashSession({
        status: "closed",
        closedByName: "Luis",
        closedAt: "2026-01-31T23:00:00.000Z",
        expectedCash: "500.0000",
        countedCash: "490.0000",
        difference: "-10.0000",
      }),
      "MXN",
    );
    expect(value(rows, "Cerró")).toBe("Luis");
    expect(value(rows, "Esperado")).toBe("$500.00");
    expect(rows.find((row) => row.label === "Diferencia")).toMatchObject({ value: "−$10.00", mark: "short", tone: "danger" });
  });

  it("the cut of an open session reads — for the closing and hides what is not known", () => {
    const rows = cashCutRows(cashSession({ expectedCash: null }), "MXN");
    expect(value(rows, "Cierre")).toBe("—");
    expect(value(rows, "Cerró")).toBe("—");
    expect(value(rows, "Esperado")).toBe("Oculto");
    expect(rows.find((row) => row.label === "Diferencia")?.mark).toBeUndefined();
  });
});
