import { describe, expect, it } from "vitest";
import type { ReportKpi } from "../../core/records/reports";
import { formatCell, formatDecimal, formatValue, kpiNote } from "./reportFormat";

describe("decimal texts", () => {
  it.each([
    ["1234.5000", 0, "1,234.5"],
    ["1234.5000", 2, "1,234.50"],
    ["0.0000", 2, "0.00"],
    ["-1234567.1200", 2, "−1,234,567.12"],
    ["12", 0, "12"],
    ["007.10", 0, "7.1"],
    ["abc", 2, "abc"],
    ["1,2", 0, "1,2"],
  ])("%s with %i decimals at least prints %s", (text, min, printed) => {
    expect(formatDecimal(text, min)).toBe(printed);
  });
});

describe("values by format", () => {
  it.each([
    ["1234.5000", "money", "MXN 1,234.50"],
    ["-10.0000", "money", "MXN −10.00"],
    ["44.4583", "money", "MXN 44.46"],
    ["12.50", "percent", "12.5 %"],
    ["3", "number", "3"],
    ["2025-03-10", "date", "10 mar 2025"],
    ["2025-03-11T05:30:00.000Z", "date", "10 mar 2025, 11:30 p.m."],
    ["ayer", "date", "ayer"],
    [null, "money", "No disponible"],
    ["Leche", "text", "Leche"],
  ] as const)("%s as %s prints %s", (value, format, printed) => {
    expect(formatValue(value, format, "MXN", "America/Mexico_City").replace(/\s/g, " ")).toBe(printed);
  });

  it.each([
    ["label", "card", "text", "Tarjeta"],
    ["label", "cash", "text", "Efectivo"],
    ["status", "no_show", "text", "No asistió"],
    ["label", "in_progress", "text", "En servicio"],
    ["label", "Caja 1", "text", "Caja 1"],
    ["status", "lost", "text", "lost"],
    ["method", "card", "text", "card"],
  ] as const)("cell %s=%s prints %s", (key, value, format, printed) => {
    expect(formatCell(key, value, format, "MXN", "UTC")).toBe(printed);
  });
});

describe("indicator notes", () => {
  const kpi = (over: Partial<ReportKpi>): ReportKpi => ({
    key: "net",
    label: "Ventas netas",
    value: "180.0000",
    format: "money",
    basis: "period",
    previousValue: "40.0000",
    changePercent: "350.00",
    ...over,
  });
  it.each([
    [{}, "Antes: MXN 40.00", { text: "350 %", tone: "up" }],
    [{ changePercent: "-25.50" }, "Antes: MXN 40.00", { text: "−25.5 %", tone: "down" }],
    [{ changePercent: "0.00" }, "Antes: MXN 40.00", { text: "0 %", tone: "neutral" }],
    [{ changePercent: null }, "Antes: MXN 40.00", { text: "Sin referencia", tone: "neutral" }],
    [{ previousValue: null, changePercent: null }, "Sin comparación disponible", null],
    [{ basis: "current" as const }, "Saldo actual", null],
  ])("%o", (over, basis, change) => {
    expect(kpiNote(kpi(over), "MXN", "UTC")).toEqual({ basis, change });
  });
});
