import { describe, expect, it } from "vitest";
import { quantityProblem } from "./quantity";
import { box, row } from "./saleFixtures";

const piece = { availableQuantity: "100.0000" };
const weighed = { allowFractionalQuantity: true, quantityPrecision: 2, availableQuantity: "100.0000" };
const pack = (available: string) => ({
  availableQuantity: available,
  presentations: [{ ...box, factorToBase: "2.0000" }],
  selectedPresentationId: box.id,
});

describe("quantity validation", () => {
  it.each([
    ["", piece, "Escribe una cantidad mayor que cero."],
    ["0", piece, "Escribe una cantidad mayor que cero."],
    ["0.0000", piece, "Escribe una cantidad mayor que cero."],
    ["01", piece, "Escribe una cantidad mayor que cero."],
    ["1.", piece, "Escribe una cantidad mayor que cero."],
    ["1.23456", weighed, "Escribe una cantidad mayor que cero."],
    ["-1", piece, "Escribe una cantidad mayor que cero."],
    ["1.5", piece, "Este producto se vende por piezas completas."],
    ["2.0000", piece, null],
    ["0.125", weighed, "Usa hasta 2 decimales."],
    ["0.1250", weighed, "Usa hasta 2 decimales."],
    ["0.12", weighed, null],
    ["0.5", { ...weighed, quantityPrecision: 0 }, "Usa hasta 0 decimales."],
    ["3", pack("5.0000"), "Solo hay 2 piezas disponibles."],
    ["2", pack("2.0000"), "Solo hay 1 pieza disponible."],
    ["2", pack("4.0000"), null],
    ["1", { availableQuantity: "0.0000" }, "Sin existencias"],
    ["1", { availableQuantity: "-3.0000" }, "Sin existencias"],
    ["1", { availableQuantity: null }, "No pudimos verificar las existencias. Vuelve a buscar el producto."],
    ["1", { availableQuantity: null, trackInventory: false }, null],
    ["500", { availableQuantity: "0.0000", trackInventory: false }, null],
    // Rounded down to the product's step: 0.05 steps for precision 2.
    ["2", { ...weighed, availableQuantity: "1.2375" }, "Solo hay 1.23 piezas disponibles."],
    ["3", { availableQuantity: "2.5000" }, "Solo hay 2 piezas disponibles."],
    // A factor with six decimals is compared exactly.
    ["2", { ...pack("1.0000"), presentations: [{ ...box, factorToBase: "0.500001" }] }, "Solo hay 1 pieza disponible."],
  ])("%j with %j → %j", (quantity, item, expected) => {
    expect(quantityProblem(quantity, row(item))).toBe(expected);
  });

  it("checks form before fractions and fractions before stock", () => {
    expect(quantityProblem("1.5", row({ availableQuantity: null }))).toBe("Este producto se vende por piezas completas.");
    expect(quantityProblem("abc", row({ availableQuantity: "0.0000" }))).toBe("Escribe una cantidad mayor que cero.");
  });
});
