import { describe, expect, test } from "vitest";
import { formatMoneyText, formatMoneyValue, toMinorUnits } from "./moneyFormat";

// Intl separates the sign with a plain hyphen and the currency sign without space in es-MX.
describe("formatMoneyText", () => {
  test.each([
    ["1234.5000", "$1,234.50"],
    ["0.0000", "$0.00"],
    ["0", "$0.00"],
    ["12", "$12.00"],
    [".5", "$0.50"],
    ["  7.25  ", "$7.25"],
    // half up to cents, decided on the exact digits
    ["1.0050", "$1.01"],
    ["1.0049", "$1.00"],
    ["2.6750", "$2.68"],
    ["0.0050", "$0.01"],
    ["19.9999", "$20.00"],
    // beyond a double's exact range: every digit survives
    ["98765432109876.5432", "$98,765,432,109,876.54"],
    ["90071992547409.9950", "$90,071,992,547,410.00"],
    // negatives round half away from zero; a negative that rounds to zero shows as zero
    ["-89.9950", "-$90.00"],
    ["-0.0040", "$0.00"],
    ["+5", "$5.00"],
  ])("%s → %s", (amount, expected) => {
    expect(formatMoneyText(amount)).toBe(expected);
  });

  test.each([[""], ["abc"], ["1,234.50"], ["1.2.3"], ["."], ["-"], ["1e5"], ["NaN"]])("%j is not an amount", (amount) => {
    expect(formatMoneyValue(amount)).toBeNull();
    expect(formatMoneyText(amount)).toBe("—");
  });

  test.each([
    ["USD", "10.5", "USD 10.50"],
    ["usd", "10.5", "USD 10.50"],
    ["JPY", "1234.5000", "JPY 1,235"],
    ["ZZZ1", "3", "3.00 ZZZ1"],
  ])("currency %s formats %s as %s", (currency, amount, expected) => {
    expect(formatMoneyText(amount, currency).replace(/\u00a0/g, " ")).toBe(expected);
  });
});

describe("toMinorUnits", () => {
  test.each([
    ["1234.5000", 2, 123450n],
    ["1234.5000", 4, 12345000n],
    ["0.125", 2, 13n],
    ["-0.125", 2, -13n],
    ["7", 0, 7n],
    ["7.5", 0, 8n],
  ])("%s at %i digits is %s", (text, digits, expected) => {
    expect(toMinorUnits(text, digits)).toBe(expected);
  });

  test("reports the sign after rounding", () => {
    expect(formatMoneyValue("-0.0040")?.sign).toBe(0);
    expect(formatMoneyValue("-0.0050")?.sign).toBe(-1);
    expect(formatMoneyValue("0.0001")?.sign).toBe(0);
  });

  it.each([
    { amount: "1234.5000", currency: "MXN", options: {}, shown: "$1,234.50" },
    { amount: "12345678901234.5678", currency: "MXN", options: { maximumFractionDigits: 4 }, shown: "$12,345,678,901,234.5678" },
    { amount: "12.3400", currency: "MXN", options: { maximumFractionDigits: 4 }, shown: "$12.34" },
    { amount: "10", currency: "USD", options: {}, shown: "USD 10.00" },
  ])("money $amount $currency with $options", ({ amount, currency, options, shown }) => {
    expect(formatMoneyText(amount, currency, options).replace(/\u00a0/g, " ")).toBe(shown);
  });
});
