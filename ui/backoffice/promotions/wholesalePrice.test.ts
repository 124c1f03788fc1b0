import { describe, expect, it } from "vitest";
import { wholesaleFromPrice, wholesalePriceOf, wholesaleProblem } from "./wholesalePrice";

const A = "11111111-1111-4111-8111-111111111111";
const B = "22222222-2222-4222-8222-222222222222";
const STORED = [
  { id: A, fromQuantity: "6", unitPrice: "24.0000" },
  { id: B, fromQuantity: "12", unitPrice: "22.0000" },
];

describe("wholesale from one price field", () => {
  it("blanking disables and keeps the tiers; a new price returns them with the new first price", () => {
    const off = wholesaleFromPrice("  ", STORED);
    expect(off).toEqual({ enabled: false, tiers: STORED });
    expect(wholesalePriceOf(off)).toBeNull();
    const back = wholesaleFromPrice("23.5", off.tiers);
    expect(back).toEqual({ enabled: true, tiers: [{ ...STORED[0], unitPrice: "23.5" }, STORED[1]] });
    expect(wholesalePriceOf(back)).toBe("23.5");
  });

  it("without stored tiers starts one from a single piece", () => {
    expect(wholesaleFromPrice("15", [], () => A)).toEqual({ enabled: true, tiers: [{ id: A, fromQuantity: "1", unitPrice: "15" }] });
  });

  it.each([
    [[], "Agrega al menos un precio de mayoreo."],
    [
      Array.from({ length: 21 }, (_, i) => ({ id: A, fromQuantity: String(i + 1), unitPrice: "1" })),
      "Puedes agregar hasta 20 precios de mayoreo.",
    ],
    [[{ id: A, fromQuantity: "0", unitPrice: "1" }], "Escribe una cantidad de piezas entera y mayor que cero."],
    [[{ id: A, fromQuantity: "1.5", unitPrice: "1" }], "Escribe una cantidad de piezas entera y mayor que cero."],
    [
      [
        { id: A, fromQuantity: "6", unitPrice: "24" },
        { id: B, fromQuantity: "6", unitPrice: "22" },
      ],
      "El siguiente precio debe comenzar después de 6 piezas.",
    ],
    [[{ id: A, fromQuantity: "6", unitPrice: "0.0000" }], "Escribe un precio por pieza mayor que cero para 6+ piezas."],
    [[{ id: A, fromQuantity: "6", unitPrice: "024" }], "Escribe un precio por pieza mayor que cero para 6+ piezas."],
    [STORED, null],
  ])("tiers %j → %s", (tiers, problem) => {
    expect(wholesaleProblem({ enabled: true, tiers })).toBe(problem);
  });

  it("a disabled configuration is not checked", () => {
    expect(wholesaleProblem({ enabled: false, tiers: [] })).toBeNull();
  });
});
