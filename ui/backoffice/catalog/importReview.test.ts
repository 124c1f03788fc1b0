import { describe, expect, it } from "vitest";
import type { ImportResult } from "../../core/records/productImport";
import { analysis, importRow } from "./catalogFixtures";
import {
  canConfirm,
  filteredRows,
  pageRows,
  rangeText,
  reportLine,
  reportTitle,
  reviewBody,
  suggestionText,
  type Overrides,
} from "./importReview";

const rows = [
  importRow(2),
  importRow(3, { decision: "pending" }),
  importRow(4, { reasons: ["Precios diferentes para un producto"] }),
  importRow(5, { issues: ["Código repetido"], decision: "pending" }),
  importRow(6, { decision: "exclude" }),
];

describe("import review", () => {
  it.each([
    ["all", {}, [2, 3, 4, 5, 6]],
    ["ready", {}, [2, 4]],
    ["review", {}, [3, 5]],
    ["conflicts", {}, [4, 5]],
    ["ready", { 3: { decision: "import" }, 2: { decision: "simple" } }, [3, 4]],
    ["review", { 6: { decision: "pending" } }, [3, 5, 6]],
  ] as const)("filter %s with overrides %j", (filter, overrides: Overrides, expected) => {
    expect(filteredRows(rows, overrides, filter).map((row) => row.sourceRow)).toEqual(expected);
  });

  it.each([
    [0, 0, "Sin filas"],
    [0, 3, "1–3 de 3"],
    [0, 120, "1–50 de 120"],
    [2, 120, "101–120 de 120"],
  ])("page %i of %i rows reads %s", (page, total, text) => {
    expect(rangeText(page, total)).toBe(text);
  });

  it("pages hold 50 rows", () => {
    const many = Array.from({ length: 120 }, (_, n) => n);
    expect(pageRows(many, 2)).toEqual(many.slice(100));
    expect(pageRows(many, 1)[0]).toBe(50);
  });

  it.each([
    ["a ready row", {}, true],
    ["every row pending or excluded", { 2: { decision: "pending" }, 4: { decision: "exclude" } }, false],
    ["only a simple product left", { 2: { decision: "pending" }, 4: { decision: "simple" } }, true],
  ] as const)("confirm is offered with %s", (_name, overrides: Overrides, expected) => {
    expect(canConfirm(rows, overrides)).toBe(expected);
  });

  it("sends every row with its decision, only the overridden fields and the department's target", () => {
    const file = analysis([
      importRow(2, { department: "  Ropa   de  dama " }),
      importRow(3, { department: "Calzado" }),
      importRow(4, { department: "Accesorios" }),
    ]);
    const overrides: Overrides = {
      2: { fields: { price: "249.0000", productName: "Playera básica" } },
      3: { decision: "exclude", fields: { department: " Ropa de dama" } },
      4: { allocations: { S: "2", M: " 3 ", L: "" } },
    };
    expect(reviewBody(file, overrides, new Set(["Ropa de dama"]), "w1")).toEqual({
      sourceImportId: "imp-1",
      warehouseId: "w1",
      rows: [
        { sourceRow: 2, decision: "import", departmentTarget: "category", price: "249.0000", productName: "Playera básica" },
        { sourceRow: 3, decision: "exclude", departmentTarget: "category", department: " Ropa de dama" },
        {
          sourceRow: 4,
          decision: "import",
          departmentTarget: "none",
          allocations: [
            { size: "S", quantity: "2" },
            { size: "M", quantity: "3" },
          ],
        },
      ],
    });
  });

  it("a file of this system keeps every department as a category", () => {
    const file = analysis([importRow(2, { department: "" }), importRow(3)], { sourceSystem: "VESKAR" });
    expect(reviewBody(file, {}, new Set(), null).rows.map((row) => row.departmentTarget)).toEqual(["category", "category"]);
  });

  it.each([
    [{ sourceValue: "Ropa", target: "category", confidence: "high" }, "Ropa · Sugerencia: Categoría · Confianza alta"],
    [{ sourceValue: "Rebajas", target: "collection", confidence: "low" }, "Rebajas · Sugerencia: Posible colección · Confianza baja"],
  ] as const)("suggestion %#", (suggestion, text) => {
    expect(suggestionText(suggestion)).toBe(text);
  });
});

describe("import report", () => {
  const result = (overrides: Partial<ImportResult> = {}): ImportResult => ({
    importedProducts: 3,
    importedVariants: 5,
    read: 7,
    replayed: 0,
    pending: 1,
    excluded: 1,
    conflicts: [],
    warnings: [],
    ...overrides,
  });
  it.each([
    [
      result(),
      "Importación completada ✓",
      "3 productos creados · 5 variantes · 7 filas procesadas · 0 ya importadas · 1 pendientes · 1 excluidas · 0 conflictos",
    ],
    [
      result({ updatedProducts: 2, stockApplied: 12, conflicts: ["PL-1 repetido", "PL-2 repetido"] }),
      "Importación con conflictos",
      "3 productos creados · 2 productos actualizados · 5 variantes · 7 filas procesadas · 0 ya importadas · 1 pendientes · 1 excluidas · 2 conflictos · 12 unidades de stock aplicadas",
    ],
  ])("report %#", (value, title, line) => {
    expect(reportTitle(value)).toBe(title);
    expect(reportLine(value)).toBe(line);
  });
});
