import { describe, expect, it } from "vitest";
import { percentToRate, RATE_FORMAT_ERROR, RATE_TOO_HIGH_ERROR, rateToPercent } from "./fiscalRates";

describe("rate record to form", () => {
  it.each([
    ["0.160000", "16"],
    ["0.265000", "26.5"],
    ["0.080000", "8"],
    ["0.000001", "0.0001"],
    ["0.123456", "12.3456"],
    ["1.000000", "100"],
    ["0", "0"],
    ["0.16", "16"],
    [null, ""],
    [undefined, ""],
  ])("%s shows as %s", (fraction, percent) => {
    expect(rateToPercent(fraction)).toBe(percent);
  });
});

describe("rate form to record", () => {
  it.each([
    ["16", "0.160000"],
    ["16,5", "0.165000"],
    [" 8 ", "0.080000"],
    ["100", "1.000000"],
    ["100.0000", "1.000000"],
    ["0", "0.000000"],
    ["12.3456", "0.123456"],
    ["0.0001", "0.000001"],
  ])("%s is saved as %s", (percent, fraction) => {
    expect(percentToRate(percent)).toEqual({ ok: true, value: fraction });
  });

  it("an empty field saves null", () => {
    expect(percentToRate("  ")).toEqual({ ok: true, value: null });
  });

  it.each([
    ["100.0001", RATE_TOO_HIGH_ERROR],
    ["101", RATE_TOO_HIGH_ERROR],
    ["1000", RATE_FORMAT_ERROR],
    ["16.12345", RATE_FORMAT_ERROR],
    ["-5", RATE_FORMAT_ERROR],
    ["16%", RATE_FORMAT_ERROR],
    [".5", RATE_FORMAT_ERROR],
    ["1,5,0", RATE_FORMAT_ERROR],
  ])("%s is refused", (percent, error) => {
    expect(percentToRate(percent)).toEqual({ ok: false, error });
  });

  it("a stored rate comes back as the same fraction", () => {
    for (const fraction of ["0.160000", "0.265000", "0.080000", "0.123456", "1.000000", "0.000000"]) {
      expect(percentToRate(rateToPercent(fraction))).toEqual({ ok: true, value: fraction });
    }
  });
});
