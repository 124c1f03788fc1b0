import { describe, expect, it } from "vitest";
import { formatTenThousandths } from "../../core/decimal";
import { PaymentInput } from "../../core/records/counter";
import {
  addRow,
  buildPaymentInputs,
  canConfirm,
  checkoutMethods,
  initialRows,
  paymentFigures,
  updateRow,
  type PaymentRow,
} from "./payments";

let counter = 0;
const newId = () => `row-${++counter}`;

const row = (method: PaymentRow["method"], amount: string, tenderedAmount = "", reference = ""): PaymentRow => ({
  id: newId(),
  method,
  amount,
  tenderedAmount,
  reference,
});

const ready = (rows: PaymentRow[], total: string) => canConfirm({ working: false, unconfirmed: false, quoteReady: true, rows, total });

describe("payment figures and confirmation", () => {
  it.each([
    {
      case: "cash 150 for 100 gives 50 change",
      total: "100.0000",
      rows: [row("cash", "100.00", "150")],
      applied: "100.0000",
      remaining: "0.0000",
      change: "50.0000",
      confirm: true,
    },
    {
      case: "cash 60 + card 40 pays 100",
      total: "100.0000",
      rows: [row("cash", "60", "60"), row("card", "40")],
      applied: "100.0000",
      remaining: "0.0000",
      change: "0.0000",
      confirm: true,
    },
    {
      case: "cash 60 received 50",
      total: "100.0000",
      rows: [row("cash", "60", "50"), row("card", "40")],
      applied: "100.0000",
      remaining: "0.0000",
      change: "0.0000",
      confirm: false,
    },
    {
      case: "over-applied",
      total: "100.0000",
      rows: [row("cash", "80", "80"), row("card", "40")],
      applied: "120.0000",
      remaining: "0.0000",
      change: "0.0000",
      confirm: false,
    },
    {
      case: "short by 10",
      total: "100.0000",
      rows: [row("card", "90")],
      applied: "90.0000",
      remaining: "10.0000",
      change: "0.0000",
      confirm: false,
    },
    {
      case: "cash without a received amount",
      total: "100.0000",
      rows: [row("cash", "100", "")],
      applied: "100.0000",
      remaining: "0.0000",
      change: "0.0000",
      confirm: false,
    },
    {
      case: "a zero row besides a full one",
      total: "100.0000",
      rows: [row("card", "100"), row("card", "0")],
      applied: "100.0000",
      remaining: "0.0000",
      change: "0.0000",
      confirm: false,
    },
    {
      case: "five decimals",
      total: "100.0000",
      rows: [row("card", "100.00001")],
      applied: "0.0000",
      remaining: "100.0000",
      change: "0.0000",
      confirm: false,
    },
    {
      case: "fifteen integer digits",
      total: "100000000000000.0000",
      rows: [row("card", "100000000000000")],
      applied: "100000000000000.0000",
      remaining: "0.0000",
      change: "0.0000",
      confirm: false,
    },
  ])("$case", ({ total, rows, applied, remaining, change, confirm }) => {
    const figures = paymentFigures(rows, total);
    // Shown figures clamp negatives to zero.
    expect([formatTenThousandths(figures.applied), formatTenThousandths(figures.remaining), formatTenThousandths(figures.change)]).toEqual([
      applied,
      remaining,
      change,
    ]);
    expect(ready(rows, total)).toBe(confirm);
  });

  it("over-applied amounts leave a negative remaining that still blocks confirmation", () => {
    const rows = [row("cash", "80", "80"), row("card", "40")];
    expect(paymentFigures(rows, "100.0000").remaining).toBe(-200000n);
  });

  it("eleven payments are more than the service takes", () => {
    const rows = Array.from({ length: 11 }, () => row("card", "10"));
    expect(ready(rows, "110.0000")).toBe(false);
    expect(ready(rows.slice(1), "100.0000")).toBe(true);
  });

  it("an unconfirmed result is always retryable, a working one never", () => {
    expect(canConfirm({ working: false, unconfirmed: true, quoteReady: false, rows: [], total: null })).toBe(true);
    expect(canConfirm({ working: true, unconfirmed: true, quoteReady: true, rows: [row("card", "1")], total: "1.0000" })).toBe(false);
    expect(canConfirm({ working: false, unconfirmed: false, quoteReady: false, rows: [row("card", "1")], total: "1.0000" })).toBe(false);
  });
});

describe("payment rows", () => {
  it("checkout opens with one cash row paying the total in amount form", () => {
    expect(initialRows("100.0000", () => "a")).toEqual([
      { id: "a", method: "cash", amount: "100.00", tenderedAmount: "100.00", reference: "" },
    ]);
    expect(initialRows("12.3450", () => "a")[0]?.amount).toBe("12.345");
  });

  it("an added row is a card row for what is left, or empty when nothing is", () => {
    const partial = [row("cash", "60", "60")];
    expect(addRow(partial, "100.0000", () => "b").at(-1)).toEqual({
      id: "b",
      method: "card",
      amount: "40.00",
      tenderedAmount: "",
      reference: "",
    });
    const full = [row("cash", "120", "120")];
    expect(addRow(full, "100.0000", () => "c").at(-1)?.amount).toBe("");
  });

  it("changing the method clears the received amount", () => {
    const [cash] = initialRows("10.0000", () => "x");
    expect(updateRow([cash!], "x", { method: "card" })[0]).toMatchObject({ method: "card", tenderedAmount: "" });
    expect(updateRow([cash!], "x", { amount: "5" })[0]).toMatchObject({ method: "cash", tenderedAmount: "10.00" });
  });

  it.each([
    { permissions: ["customer_credit.sell"], customer: { creditEnabled: true }, credit: true },
    { permissions: ["customer_credit.sell"], customer: { creditEnabled: false }, credit: false },
    { permissions: ["customer_credit.sell"], customer: null, credit: false },
    { permissions: [], customer: { creditEnabled: true }, credit: false },
  ])("store credit offered: $credit", ({ permissions, customer, credit }) => {
    expect(checkoutMethods(permissions, customer).includes("customer_credit")).toBe(credit);
  });
});

describe("payments sent", () => {
  it("cash sends the received amount as typed, or the amount when it is empty; references trimmed and only when not blank", () => {
    const payments = buildPaymentInputs([
      row("cash", "100.00", "150"),
      row("cash", "20", " "),
      row("card", "40", "", "  A-77 "),
      row("bank_transfer", "5", "", "   "),
    ]);
    expect(payments).toEqual([
      { method: "cash", amount: "100.00", tenderedAmount: "150" },
      { method: "cash", amount: "20", tenderedAmount: "20" },
      { method: "card", amount: "40", reference: "A-77" },
      { method: "bank_transfer", amount: "5" },
    ]);
    for (const payment of payments) expect(PaymentInput.safeParse(payment).success).toBe(true);
  });
});
