import { describe, expect, it } from "vitest";
import {
  canConfirmServices,
  confirmRows,
  readServiceAnalysis,
  resultNote,
  resultTitle,
  serviceRowProblem,
  type ServiceRowDraft,
} from "./serviceImport";

const row = (over: Partial<ServiceRowDraft> = {}): ServiceRowDraft => ({
  sourceRow: 2,
  include: true,
  name: "Corte",
  price: "150.0000",
  durationMinutes: "45",
  category: "",
  description: "",
  review: true,
  ...over,
});

describe("the service import review", () => {
  it.each<[Partial<ServiceRowDraft>, string | null]>([
    [{}, null],
    [{ price: "", durationMinutes: "" }, null],
    [{ name: "  " }, "Escribe el nombre del servicio."],
    [{ price: "1.23456" }, "Escribe el precio con hasta 4 decimales."],
    [{ price: "$150" }, "Escribe el precio con hasta 4 decimales."],
    [{ durationMinutes: "4" }, "La duración debe estar entre 5 y 1440 minutos."],
    [{ durationMinutes: "1441" }, "La duración debe estar entre 5 y 1440 minutos."],
    [{ durationMinutes: "1440" }, null],
    [{ durationMinutes: "30.5" }, "La duración debe estar entre 5 y 1440 minutos."],
  ])("row %j → %s", (over, problem) => {
    expect(serviceRowProblem(row(over))).toBe(problem);
  });

  it("confirms when some row is included and every included one holds; an excluded bad row does not block", () => {
    expect(canConfirmServices([row({ durationMinutes: "4" })])).toBe(false);
    expect(canConfirmServices([row({ durationMinutes: "4", include: false }), row()])).toBe(true);
    expect(canConfirmServices([row({ include: false })])).toBe(false);
  });

  it("reads the analysis and sends emptied fields as null", () => {
    const analysis = readServiceAnalysis({
      sourceImportId: "svc_1",
      rows: [
        {
          sourceRow: 3,
          name: "Barba",
          price: null,
          durationMinutes: 25,
          category: "Cortes",
          description: null,
          include: true,
          confidence: "direct",
        },
      ],
    });
    expect(analysis.rows[0]).toEqual(
      row({ sourceRow: 3, name: "Barba", price: "", durationMinutes: "25", category: "Cortes", review: false }),
    );
    expect(confirmRows([row({ price: " ", category: "", durationMinutes: " 30 " })])).toEqual([
      { sourceRow: 2, include: true, name: "Corte", price: null, durationMinutes: 30, category: null, description: null },
    ]);
  });

  it("words the result", () => {
    const ok = { created: 2, replayed: 1, skipped: 0, errors: [], warnings: [] };
    expect(resultNote(ok)).toBe("Servicios agregados: 2 creados, 1 ya existentes, 0 omitidos.");
    expect(resultTitle(ok)).toBe("Servicios agregados correctamente ✓");
    const partial = { ...ok, errors: ["Fila 3: x", "Fila 4: y"] };
    expect(resultNote(partial)).toBe("Servicios agregados: 2 creados, 1 ya existentes, 0 omitidos. 2 errores.");
    expect(resultTitle(partial)).toBe("Servicios agregados parcialmente");
  });
});
