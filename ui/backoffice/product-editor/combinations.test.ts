import { describe, expect, it } from "vitest";
import { combinationsOf, comboHeading, comboLabel, rowsOfProduct, type OptionRow } from "./combinations";

const rows = (...pairs: [string, string][]): OptionRow[] => pairs.map(([name, values], i) => ({ id: `r${i}`, name, values }));

describe("combinations from the rows", () => {
  it.each([
    {
      name: "colour rows keep row order; sizes once in order of first appearance",
      mode: "colorSize" as const,
      rows: rows(["Azul", "CH, M"], ["Rojo", "m, G"]),
      options: [
        ["Color", ["Azul", "Rojo"]],
        ["Talla", ["CH", "M", "G"]],
      ],
      combos: [
        ["Azul", "CH"],
        ["Azul", "M"],
        ["Rojo", "m"],
        ["Rojo", "G"],
      ],
      incomplete: false,
      repeated: false,
    },
    {
      name: "blank rows are ignored; a colour without sizes is incomplete",
      mode: "colorSize" as const,
      rows: rows(["", " "], ["Negro", ""], ["Azul", "U"]),
      options: [
        ["Color", ["Azul"]],
        ["Talla", ["U"]],
      ],
      combos: [["Azul", "U"]],
      incomplete: true,
      repeated: false,
    },
    {
      name: "a repeated colour (any case) is flagged",
      mode: "colorSize" as const,
      rows: rows(["Azul", "M"], ["azul ", "G"]),
      options: [
        ["Color", ["Azul", "azul"]],
        ["Talla", ["M", "G"]],
      ],
      combos: [
        ["Azul", "M"],
        ["azul", "G"],
      ],
      incomplete: false,
      repeated: true,
    },
    {
      name: "a size repeated in its row, full-width included, is flagged",
      mode: "colorSize" as const,
      rows: rows(["Azul", "M, Ｍ"]),
      options: [
        ["Color", ["Azul"]],
        ["Talla", ["M"]],
      ],
      combos: [
        ["Azul", "M"],
        ["Azul", "Ｍ"],
      ],
      incomplete: false,
      repeated: true,
    },
    {
      name: "generic rows make the cartesian product in row order",
      mode: "generic" as const,
      rows: rows(["Sabor", "Fresa, Mango"], ["Tamaño", "Chico,Grande,"]),
      options: [
        ["Sabor", ["Fresa", "Mango"]],
        ["Tamaño", ["Chico", "Grande"]],
      ],
      combos: [
        ["Fresa", "Chico"],
        ["Fresa", "Grande"],
        ["Mango", "Chico"],
        ["Mango", "Grande"],
      ],
      incomplete: false,
      repeated: false,
    },
    {
      name: "a generic row with values but no name is incomplete",
      mode: "generic" as const,
      rows: rows(["", "A, B"]),
      options: [],
      combos: [],
      incomplete: true,
      repeated: false,
    },
  ])("$name", ({ mode, rows: input, options, combos, incomplete, repeated }) => {
    const result = combinationsOf(mode, input);
    expect(result.options.map((option) => [option.name, option.values])).toEqual(options);
    expect(result.combinations).toEqual(combos);
    expect(result.incomplete).toBe(incomplete);
    expect(result.repeated).toBe(repeated);
  });

  it("sizes first when the stored product had them first", () => {
    const result = combinationsOf("colorSize", rows(["Azul", "M"]), false);
    expect(result.options.map((option) => option.name)).toEqual(["Talla", "Color"]);
    expect(result.combinations).toEqual([["M", "Azul"]]);
    expect(comboLabel("colorSize", ["M", "Azul"], false)).toBe("Talla M");
  });
});

describe("rows of a stored product", () => {
  let n = 0;
  const id = () => `id${++n}`;
  it.each([
    [["Color", "Talla"], "colorSize", true],
    [["Talla", "Color"], "colorSize", false],
    [[" COLOR ", "talla"], "colorSize", true],
    [["Color", "Material"], "generic", true],
    [["Color"], "generic", true],
  ] as const)("options %j open in %s mode", (names, mode, colorFirst) => {
    const options = names.map((name, i) => ({ name, values: [`v${i}a`, `v${i}b`] }));
    const variants = [{ values: ["v0a", "v1a"] }, { values: ["v0a", "v1b"] }, { values: ["v0b", "v1a"] }];
    const shape = rowsOfProduct(options, variants, id);
    expect(shape.mode).toBe(mode);
    expect(shape.colorFirst).toBe(colorFirst);
    if (mode === "colorSize") {
      const colour = colorFirst ? 0 : 1;
      expect(shape.rows.map((row) => [row.name, row.values])).toEqual(
        colorFirst
          ? [
              ["v0a", "v1a, v1b"],
              ["v0b", "v1a"],
            ]
          : [
              [`v${colour}a`, "v0a, v0b"],
              [`v${colour}b`, "v0a"],
            ],
      );
      // Reopened rows give back the same combinations in the same value order.
      const again = combinationsOf("colorSize", shape.rows, shape.colorFirst).combinations;
      expect(again.map((values) => values.join("|")).sort()).toEqual(variants.map((variant) => variant.values.join("|")).sort());
    }
  });

  it("headings count the combinations", () => {
    expect(comboHeading("colorSize", 4)).toBe("4 combinaciones de color y talla");
    expect(comboHeading("generic", 6)).toBe("6 combinaciones");
    expect(comboLabel("generic", ["Fresa", "Chico"])).toBe("Fresa / Chico");
  });
});
