import { describe, expect, it } from "vitest";
import { formatReportDate, formatReportValue, NOT_AVAILABLE } from "./reportValues";

describe("report values", () => {
  it.each([
    ["1234.5000", "money", "MXN 1,234.50"],
    ["-1234567.1200", "money", "MXN −1,234,567.12"],
    // Money shows to the cent, half up; other figures keep the service's decimals.
    ["44.4583", "money", "MXN 44.46"],
    ["44.4549", "money", "MXN 44.45"],
    ["0.0050", "money", "MXN 0.01"],
    ["999.9950", "money", "MXN 1,000.00"],
    ["-2.5050", "money", "MXN −2.51"],
    ["-0.0040", "money", "MXN 0.00"],
    ["2.4583", "number", "2.4583"],
    ["12.3456", "percent", "12.3456 %"],
    ["10.0000", "number", "10"],
    ["2.5000", "number", "2.5"],
    ["12.5000", "percent", "12.5 %"],
    ["sin dato", "money", "MXN sin dato"],
    ["Tarjeta", "text", "Tarjeta"],
  ] as const)("%s as %s → %s", (value, format, shown) => {
    expect(formatReportValue(value, format, "MXN", "America/Mexico_City")).toBe(shown);
  });

  it("shows a missing figure as not available, whatever its format", () => {
    expect(formatReportValue(null, "money", "MXN", "America/Mexico_City")).toBe(NOT_AVAILABLE);
    expect(formatReportValue(undefined, "date", "MXN", "America/Mexico_City")).toBe(NOT_AVAILABLE);
  });

  it("prints a bare date as that calendar day and a date-time in the report's zone", () => {
    expect(formatReportDate("2026-03-01", "America/Mexico_City")).toMatch(/1 mar 2026/);
    // 05:30 UTC on the 2nd is still the evening of the 1st in Mexico City.
    const shown = formatReportDate("2026-03-02T05:30:00Z", "America/Mexico_City");
    expect(shown).toMatch(/1 mar 2026/);
    expect(shown).toMatch(/11:30/);
    expect(formatReportDate("mañana", "America/Mexico_City")).toBe("mañana");
  });
});
