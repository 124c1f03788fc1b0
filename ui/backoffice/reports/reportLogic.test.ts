import { describe, expect, it } from "vitest";
import { buildQuery, nextSort, pageCount, pickParams, presetParams, todayIn, type QueryState } from "./reportQuery";
import { visibleSections } from "./reportSections";
import { chartNumber, trendPoints } from "./trend";

describe("period presets", () => {
  it.each([
    ["previousMonth", "2026-03-15", { period: "custom", from: "2026-02-01", to: "2026-02-28" }],
    ["previousMonth", "2024-03-15", { period: "custom", from: "2024-02-01", to: "2024-02-29" }],
    ["previousMonth", "2026-01-05", { period: "custom", from: "2025-12-01", to: "2025-12-31" }],
    ["threeMonths", "2026-03-15", { period: "custom", from: "2026-01-01", to: "2026-03-15" }],
    ["threeMonths", "2026-02-10", { period: "custom", from: "2025-12-01", to: "2026-02-10" }],
    ["year", "2026-03-15", { period: "custom", from: "2026-01-01", to: "2026-03-15" }],
    ["last7", "2026-03-15", { period: "last7" }],
    ["week", "2026-03-15", { period: "week" }],
  ] as const)("%s on %s", (preset, today, params) => {
    expect(presetParams(preset, today, "", "")).toEqual(params);
  });

  // Mexico City keeps UTC-6 all year; Cancún UTC-5; Tijuana moves with daylight saving.
  it.each([
    ["America/Mexico_City", "2026-07-01T05:30:00Z", "2026-06-30"],
    ["America/Mexico_City", "2026-07-01T06:00:00Z", "2026-07-01"],
    ["America/Cancun", "2026-01-10T04:59:00Z", "2026-01-09"],
    ["America/Cancun", "2026-01-10T05:00:00Z", "2026-01-10"],
    ["America/Tijuana", "2026-07-01T06:59:00Z", "2026-06-30"],
    ["America/Tijuana", "2026-01-10T07:59:00Z", "2026-01-09"],
    ["Mars/Olympus", "2026-01-10T05:59:00Z", "2026-01-09"],
    [null, "2026-01-10T06:00:00Z", "2026-01-10"],
  ])("today in %s at %s is %s", (zone, now, today) => {
    expect(todayIn(zone, new Date(now))).toBe(today);
  });
});

describe("query building", () => {
  const base: QueryState = {
    report: "sales",
    preset: "last30",
    customFrom: "",
    customTo: "",
    branchId: "b1",
    filters: {},
    search: "",
    groupBy: null,
    page: 1,
    pageSize: 25,
    sortBy: null,
    sortDirection: "desc",
    slowDays: "30",
    slowUnits: "0",
  };
  it.each([
    ["defaults", {}, { period: "last30", branchId: "b1", page: 1, pageSize: 25 }],
    ["all branches", { branchId: null }, { period: "last30", page: 1, pageSize: 25 }],
    [
      "custom dates, trimmed search, grouping and sort",
      {
        preset: "custom",
        customFrom: "2026-03-01",
        customTo: "2026-03-10",
        search: "  leche ",
        groupBy: "day",
        sortBy: "net",
        sortDirection: "asc",
      },
      {
        period: "custom",
        from: "2026-03-01",
        to: "2026-03-10",
        branchId: "b1",
        search: "leche",
        groupBy: "day",
        page: 1,
        pageSize: 25,
        sortBy: "net",
        sortDirection: "asc",
      },
    ],
    [
      "only the allowed filters are sent",
      { filters: { customerId: { id: "c1", label: "Ana" }, supplierId: { id: "s1", label: "Lala" } } },
      { period: "last30", branchId: "b1", customerId: "c1", page: 1, pageSize: 25 },
    ],
    [
      "slow-moving window",
      { report: "slow_moving", slowDays: "60", slowUnits: "1.5" },
      { period: "last30", branchId: "b1", page: 1, pageSize: 25, slowDays: 60, slowUnits: "1.5" },
    ],
  ] as const)("%s", (_name, over, params) => {
    const state = { ...base, ...over } as QueryState;
    expect(buildQuery(state, "2026-03-15", ["customerId", "paymentMethod"])).toEqual({ ok: true, params });
  });

  it.each([
    ["only Desde", { preset: "custom", customFrom: "2026-03-01" }, "Selecciona ambas fechas"],
    ["start after end", { preset: "custom", customFrom: "2026-03-11", customTo: "2026-03-10" }, "Selecciona ambas fechas"],
    ["zero days", { report: "slow_moving", slowDays: "0" }, "La ventana debe estar"],
    ["3651 days", { report: "slow_moving", slowDays: "3651" }, "La ventana debe estar"],
    ["negative units", { report: "slow_moving", slowUnits: "-1" }, "La ventana debe estar"],
    ["five decimals", { report: "slow_moving", slowUnits: "1.12345" }, "La ventana debe estar"],
  ] as const)("refuses %s", (_name, over, message) => {
    const result = buildQuery({ ...base, ...over } as QueryState, "2026-03-15", []);
    expect(result.ok).toBe(false);
    if (!result.ok) expect(result.message).toContain(message);
  });

  it("keeps only the listed keys", () => {
    expect(pickParams({ period: "today", branchId: "b", search: "x", page: 3 }, ["period", "branchId", "from"])).toEqual({
      period: "today",
      branchId: "b",
    });
  });

  it.each([
    [{ sortBy: null, sortDirection: "desc" }, "net", { sortBy: "net", sortDirection: "desc", page: 1 }],
    [{ sortBy: "net", sortDirection: "desc" }, "net", { sortBy: "net", sortDirection: "asc", page: 1 }],
    [{ sortBy: "net", sortDirection: "asc" }, "net", { sortBy: "net", sortDirection: "desc", page: 1 }],
    [{ sortBy: "net", sortDirection: "asc" }, "label", { sortBy: "label", sortDirection: "desc", page: 1 }],
  ] as const)("sorting %o by %s", (state, column, next) => {
    expect(nextSort(state, column)).toEqual(next);
  });

  it.each([
    [0, 25, 1],
    [25, 25, 1],
    [26, 25, 2],
    [101, 100, 2],
  ])("%i rows in pages of %i make %i pages", (rows, size, pages) => {
    expect(pageCount(rows, size)).toBe(pages);
  });
});

describe("sections", () => {
  const terms = { customers: "Clientes", sales: "Ventas", appointments: "Citas", services: "Servicios" };
  const all = [
    "reports.view",
    "reports.sales",
    "reports.inventory",
    "reports.customers",
    "reports.financial",
    "cash.view",
    "reports.appointments",
  ];
  it("needs reports.view", () => {
    expect(visibleSections(["reports.sales"], ["pos"], terms)).toEqual([]);
  });
  it("orders by the business's features and drops sections without reports", () => {
    const sections = visibleSections(all, ["cash", "pos", "inventory", "products", "appointments"], { ...terms, appointments: "Turnos" });
    expect(sections.map((s) => s.label)).toEqual(["Resumen", "Caja", "Ventas", "Inventario", "Productos", "Turnos / Servicios"]);
    expect(sections.find((s) => s.id === "inventory")?.reports).toEqual(["inventory"]);
    expect(sections.find((s) => s.id === "products")?.reports).toEqual(["products", "slow_moving"]);
  });
  it("hides slow-moving stock without reports.inventory", () => {
    const sections = visibleSections(["reports.view", "reports.sales"], ["pos", "products"], terms);
    expect(sections.find((s) => s.id === "products")?.reports).toEqual(["products"]);
  });
});

describe("daily trend", () => {
  const rows = [
    { label: "2026-03-05", net: "30.0000" },
    { label: "2026-03-01", net: "10.0000" },
    { label: "2026-03-08", net: "5.0000" },
  ];
  it("fills ten days with sales on three", () => {
    const points = trendPoints(rows, "2026-03-01", "2026-03-10");
    expect(points).toHaveLength(10);
    expect(points[0]).toEqual({ label: "2026-03-01", net: "10.0000" });
    expect(points[1]).toEqual({ label: "2026-03-02", net: "0" });
    expect(points[4]).toEqual({ label: "2026-03-05", net: "30.0000" });
    expect(points[9]).toEqual({ label: "2026-03-10", net: "0" });
  });
  it("draws only the returned days over 120 days", () => {
    expect(trendPoints(rows, "2026-01-01", "2026-04-30").map((p) => p.label)).toEqual(["2026-03-01", "2026-03-05", "2026-03-08"]);
  });
  it("fills exactly 100 days but not 101", () => {
    expect(trendPoints(rows, "2026-01-01", "2026-04-10")).toHaveLength(100);
    expect(trendPoints(rows, "2026-01-01", "2026-04-11")).toHaveLength(3);
  });
  it("leaves hour labels as they are", () => {
    expect(
      trendPoints(
        [
          { label: "13:00", net: "1" },
          { label: "09:00", net: "2" },
        ],
        "2026-03-01",
        "2026-03-01",
      ).map((p) => p.label),
    ).toEqual(["09:00", "13:00"]);
  });
  it.each([
    ["12.5000", 12.5],
    ["-3.0000", 0],
    ["abc", 0],
    [null, 0],
  ])("chart value of %s is %d", (text, value) => {
    expect(chartNumber(text)).toBe(value);
  });
});
