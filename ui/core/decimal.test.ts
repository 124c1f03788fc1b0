import { describe, expect, it } from "vitest";
import {
  amountInputDisplay,
  compactQuantity,
  formatDecimal,
  formatTenThousandths,
  lineAmount,
  multiplyTenThousandths,
  parseTenThousandths,
} from "./decimal";

describe("ten-thousandths", () => {
  it.each([
    ["2.5", 25_000n],
    [" 12.5000 ", 125_000n],
    ["", 0n],
    [".5", 5_000n],
    ["7.", 70_000n],
    ["1.23456", 0n],
    ["-1", 0n],
    ["abc", 0n],
    ["99999999999999.9999", 999_999_999_999_999_999n],
  ])("parses %j", (text, value) => {
    expect(parseTenThousandths(text)).toBe(value);
  });

  it.each([
    [25_000n, "2.5000"],
    [0n, "0.0000"],
    [-5n, "0.0000"],
    [999_999_999_999_999_999n, "99999999999999.9999"],
  ])("formats %s", (value, text) => {
    expect(formatTenThousandths(value)).toBe(text);
  });

  it.each([
    ["3", "19.99", "59.9700"],
    ["0.3333", "0.5", "0.1667"],
    ["0.3333", "0.4999", "0.1666"],
    ["1.5", "0.0001", "0.0002"],
    ["99999999999999.9999", "1", "99999999999999.9999"],
  ])("%s × %s rounds half up to %s", (quantity, price, amount) => {
    expect(lineAmount(quantity, price)).toBe(amount);
  });

  it("multiplies beyond the exact range of doubles", () => {
    expect(multiplyTenThousandths(10_000_000_000_000_000n, 20_000n)).toBe(20_000_000_000_000_000n);
  });
});

describe("display", () => {
  it.each([
    ["3.0000", "3"],
    ["2.5000", "2.5"],
    ["10", "10"],
    ["0.0000", "0"],
  ])("compact quantity %s → %s", (text, shown) => {
    expect(compactQuantity(text)).toBe(shown);
  });

  it.each([
    ["12.5000", "12.50"],
    ["0.0000", "0.00"],
    ["1.2350", "1.235"],
    ["100", "100.00"],
  ])("amount input %s → %s", (text, shown) => {
    expect(amountInputDisplay(text)).toBe(shown);
  });

  it.each([
    ["1234.5000", 2, "1,234.50"],
    ["10.0000", 0, "10"],
    ["-1234567.1250", 0, "−1,234,567.125"],
    ["0.0000", 2, "0.00"],
    ["N/A", 2, "N/A"],
  ])("decimal %s with %i decimals → %s", (text, min, shown) => {
    expect(formatDecimal(text, min)).toBe(shown);
  });
});
