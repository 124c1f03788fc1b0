import { describe, expect, it } from "vitest";
import type { ImportRow } from "../../core/records/productImport";
import {
  canConfirm,
  EMPTY_MAPPING,
  fileProblem,
  importReducer,
  initialImport,
  mappingBody,
  pageLabel,
  readAssistantAnalysis,
  resultNote,
  reviewRows,
  rowObservations,
  suggestionText,
  withColumn,
  withHeaderRow,
  type AssistantAnalysis,
  type ImportState,
} from "./productImport";

const row = (sourceRow: number, extra: Partial<ImportRow> = {}): ImportRow => ({
  sourceRow,
  decision: "import",
  originalName: `Producto ${sourceRow}`,
  productName: `Producto ${sourceRow}`,
  stock: "0",
  ...extra,
});

const analysisOf = (rows: ImportRow[], sourceSystem = "CSV"): AssistantAnalysis =>
  readAssistantAnalysis({
    sourceSystem,
    sourceImportId: "imp-1",
    summary: { read: rows.length, proposedProducts: 0, proposedVariants: 0, ready: 0, review: 0, conflicts: 0, missing: 0 },
    departmentSuggestions: [],
    rows,
    columns: ["Artículo", "PVP", "Stock"],
    columnReviews: [
      { sourceColumn: "Artículo", suggestion: { suggestedField: "originalName", confidence: "medium", explanation: "Parece el nombre" } },
      { sourceColumn: "Notas" },
    ],
  });

const file = new File(["x"], "lista.csv");
const analysed = (rows: ImportRow[], state: ImportState = initialImport()) =>
  importReducer(state, { type: "analysed", file, mapping: EMPTY_MAPPING, analysis: analysisOf(rows) });

describe("the re-analysis mapping", () => {
  it("sends what was chosen so far, and a new header row alone", () => {
    const cases: [string, ReturnType<typeof withHeaderRow>, ReturnType<typeof mappingBody>][] = [
      ["nothing chosen", EMPTY_MAPPING, undefined],
      ["a header row", withHeaderRow(3), { headerRow: 3 }],
      [
        "a column under the header row",
        withColumn(withHeaderRow(3), "originalName", "Artículo"),
        { headerRow: 3, originalName: "Artículo" },
      ],
      [
        "a second column keeps the first",
        withColumn(withColumn(EMPTY_MAPPING, "originalName", "Artículo"), "price", "PVP"),
        { originalName: "Artículo", price: "PVP" },
      ],
      ["'Sin asignar' drops the field", withColumn(withColumn(EMPTY_MAPPING, "price", "PVP"), "price", ""), undefined],
      [
        "a new header row forgets the columns",
        withHeaderRow(withColumn(withHeaderRow(3), "price", "PVP").headerRow! + 1),
        { headerRow: 4 },
      ],
    ];
    for (const [name, mapping, body] of cases) expect(mappingBody(mapping), name).toEqual(body);
  });

  it("accepts only spreadsheets of up to 8 MB", () => {
    const cases: [string, number, boolean][] = [
      ["lista.CSV", 10, true],
      ["lista.tsv", 10, true],
      ["libro.xlsx", 8388608, true],
      ["libro.xlsx", 8388609, false],
      ["libro.numbers", 10, false],
    ];
    for (const [name, size, ok] of cases) {
      const f = { name, size, type: "" };
      expect(fileProblem(f) === null, `${name} ${size}`).toBe(ok);
    }
  });
});

describe("the import steps", () => {
  it("a new analysis drops the edits and the acknowledgement; an edit clears the acknowledgement", () => {
    let s = analysed([row(2), row(3)]);
    s = importReducer(s, { type: "edited", sourceRow: 2, change: { fields: { price: "99" } } });
    s = importReducer(s, { type: "acknowledged", value: true });
    expect(s.acknowledged).toBe(true);
    s = importReducer(s, { type: "edited", sourceRow: 2, change: { decision: "simple" } });
    expect(s.acknowledged).toBe(false);
    expect(s.overrides[2]).toEqual({ decision: "simple", fields: { price: "99" } });
    s = analysed([row(2)], importReducer(s, { type: "acknowledged", value: true }));
    expect(s.overrides).toEqual({});
    expect(s.acknowledged).toBe(false);
  });

  it("a refused analysis keeps the review it had, or only the new file and the header row tried", () => {
    const other = new File(["y"], "otra.csv");
    const reviewed = importReducer(analysed([row(2)]), { type: "edited", sourceRow: 2, change: { decision: "simple" } });
    const cases: [string, ImportState, File, ImportState["mapping"], Partial<ImportState>][] = [
      [
        "a first file",
        initialImport("w-1"),
        file,
        withHeaderRow(3),
        { file, analysis: null, mapping: withHeaderRow(3), warehouseId: "w-1" },
      ],
      ["a chosen column of the same file", reviewed, file, withColumn(EMPTY_MAPPING, "price", "X"), reviewed],
      ["another file", reviewed, other, EMPTY_MAPPING, { file: other, analysis: null, overrides: {} }],
    ];
    for (const [name, before, picked, mapping, expected] of cases)
      expect(importReducer(before, { type: "failed", file: picked, mapping }), name).toMatchObject(expected);
  });

  it("pages by 20 rows within the rows there are", () => {
    let s = analysed(Array.from({ length: 45 }, (_, i) => row(i + 2)));
    expect(pageLabel(s.page, 45)).toBe("1–20 de 45");
    s = importReducer(importReducer(importReducer(s, { type: "page", page: 1 }), { type: "page", page: 2 }), { type: "page", page: 3 });
    expect(pageLabel(s.page, 45)).toBe("41–45 de 45");
    expect(importReducer(s, { type: "page", page: -1 }).page).toBe(0);
  });

  it("confirms only acknowledged, with an accepted row, and a warehouse for any stock", () => {
    type Case = [string, ImportRow[], string, boolean, boolean];
    const cases: Case[] = [
      ["all stock zero or empty, no warehouse", [row(2, { stock: "0" }), row(3, { stock: "" }), row(4, { stock: "0.00" })], "", true, true],
      ["not acknowledged", [row(2)], "", false, false],
      ["stock 3 without a warehouse", [row(2), row(3, { stock: "3" })], "", true, false],
      ["stock 3 with a warehouse", [row(2, { stock: "3" })], "w-1", true, true],
      ["stock only on an excluded row", [row(2), row(3, { stock: "3", decision: "exclude" })], "", true, true],
      ["nothing accepted", [row(2, { decision: "pending" }), row(3, { decision: "exclude" })], "w-1", true, false],
    ];
    for (const [name, rows, warehouseId, ack, ok] of cases) {
      const s = { ...analysed(rows), warehouseId, acknowledged: ack };
      expect(canConfirm(s, true), name).toBe(ok);
    }
    const edited = importReducer(analysed([row(2)]), { type: "edited", sourceRow: 2, change: { fields: { stock: "5" } } });
    expect(canConfirm({ ...edited, acknowledged: true }, true), "an edited stock needs a warehouse").toBe(false);
    expect(canConfirm({ ...analysed([row(2)]), acknowledged: true }, false), "without permission").toBe(false);
  });
});

describe("what the import sends and says", () => {
  it("sends every row with its decision and only its overrides", () => {
    let s = analysed([row(2, { suggestedSizes: ["S", "M"] }), row(3), row(4)]);
    s = importReducer(s, { type: "edited", sourceRow: 2, change: { allocations: { S: "2", M: "" } } });
    s = importReducer(s, { type: "edited", sourceRow: 3, change: { decision: "exclude" } });
    s = importReducer(s, { type: "edited", sourceRow: 4, change: { fields: { productName: "Gorra" } } });
    expect(reviewRows(s.analysis!, s.overrides)).toEqual([
      { sourceRow: 2, decision: "import", allocations: [{ size: "S", quantity: "2" }], departmentTarget: "none" },
      { sourceRow: 3, decision: "exclude", departmentTarget: "none" },
      { sourceRow: 4, decision: "import", productName: "Gorra", departmentTarget: "none" },
    ]);
    expect(reviewRows(analysisOf([row(2)], "VESKAR"), {})[0]?.departmentTarget).toBe("category");
  });

  it("words the column reviews and the conversation's summary line", () => {
    expect(rowObservations(row(2, { confidence: "medium", reasons: ["Precios diferentes"], issues: ["Falta el precio."] }))).toBe(
      "Confianza: media · Precios diferentes · Falta el precio.",
    );
    expect(rowObservations(row(3, { confidence: "high" }))).toBe("Confianza: alta · Sin observaciones");
    const a = analysisOf([]);
    expect(a.columnReviews.map(suggestionText)).toEqual([
      "VESKAR AI sugiere: Nombre · Confianza media.",
      "Requiere que elijas qué significa.",
    ]);
    const result = { importedProducts: 2, importedVariants: 3, read: 5, replayed: 1, pending: 1, excluded: 0, conflicts: [], warnings: [] };
    expect(resultNote(result)).toBe(
      "Importación completada ✓. Productos creados: 2. Variantes: 3. Filas: 5. Ya importadas: 1. Pendientes: 1. Conflictos: 0.",
    );
    expect(resultNote({ ...result, conflicts: ["Fila 4: código repetido"] })).toMatch(/^Importación con conflictos\. .*Conflictos: 1\.$/);
  });
});
