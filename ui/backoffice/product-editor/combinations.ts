// Combinations of a variant product: colour rows with their sizes, or generic
// option rows, turned into the options and value lists the service receives.

export type CombinationMode = "colorSize" | "generic";

/** One row: a colour and its sizes, or an option name and its values (comma-separated). */
export interface OptionRow {
  id: string;
  name: string;
  values: string;
}

export interface Combinations {
  options: { name: string; values: string[] }[];
  /** Each combination's values in option order. */
  combinations: string[][];
  /** A row in use with a blank name or no value. */
  incomplete: boolean;
  /** A value repeated in a row, or (colour mode) a colour repeated. */
  repeated: boolean;
  /** No row in use at all. */
  empty: boolean;
}

/** Values compared the way the editor compares them: trimmed, NFKC, es-MX lower case. */
export const sameValueKey = (value: string): string => value.trim().normalize("NFKC").toLocaleLowerCase("es-MX");

/** The key a combination's record is kept under: its values joined with U+001F. */
export const comboKey = (values: readonly string[]): string => values.join("\u001f");

const splitValues = (text: string): string[] =>
  text
    .split(",")
    .map((value) => value.trim())
    .filter((value) => value !== "");

const hasRepeat = (values: readonly string[]): boolean => new Set(values.map(sameValueKey)).size !== values.length;

/** `colorFirst` false keeps an edited product's order (sizes as the first value). */
export function combinationsOf(mode: CombinationMode, rows: readonly OptionRow[], colorFirst = true): Combinations {
  const used = rows.filter((row) => row.name.trim() !== "" || row.values.trim() !== "");
  const incomplete = used.some((row) => row.name.trim() === "" || splitValues(row.values).length === 0);
  const complete = used.filter((row) => row.name.trim() !== "" && splitValues(row.values).length > 0);
  let repeated = complete.some((row) => hasRepeat(splitValues(row.values)));
  if (mode === "colorSize") {
    repeated = repeated || hasRepeat(complete.map((row) => row.name.trim()));
    const sizes: string[] = [];
    const combinations: string[][] = [];
    for (const row of complete) {
      for (const size of splitValues(row.values)) {
        if (!sizes.some((known) => sameValueKey(known) === sameValueKey(size))) sizes.push(size);
        combinations.push(colorFirst ? [row.name.trim(), size] : [size, row.name.trim()]);
      }
    }
    const color = { name: "Color", values: complete.map((row) => row.name.trim()) };
    const size = { name: "Talla", values: sizes };
    const options = complete.length ? (colorFirst ? [color, size] : [size, color]) : [];
    return { options, combinations, incomplete, repeated, empty: used.length === 0 };
  }
  const options = complete.map((row) => ({ name: row.name.trim(), values: splitValues(row.values) }));
  let combinations: string[][] = options.length ? [[]] : [];
  for (const option of options) combinations = combinations.flatMap((prefix) => option.values.map((value) => [...prefix, value]));
  return { options, combinations, incomplete, repeated, empty: used.length === 0 };
}

/**
 * The rows an edited product opens with: exactly two options named "color" and
 * "talla" (any order) open in colour-and-size mode, one row per colour;
 * anything else opens in generic mode, one row per option.
 */
export function rowsOfProduct(
  options: readonly { name: string; values: readonly string[] }[],
  variants: readonly { values: readonly string[] }[],
  newId: () => string,
): { mode: CombinationMode; rows: OptionRow[]; colorFirst: boolean } {
  const names = options.map((option) => sameValueKey(option.name));
  const colorAt = names.indexOf("color");
  const sizeAt = names.indexOf("talla");
  if (options.length === 2 && colorAt >= 0 && sizeAt >= 0) {
    const rows: OptionRow[] = [];
    for (const variant of variants) {
      const color = variant.values[colorAt] ?? "";
      const size = variant.values[sizeAt] ?? "";
      const row = rows.find((candidate) => sameValueKey(candidate.name) === sameValueKey(color));
      if (row) row.values = `${row.values}, ${size}`;
      else rows.push({ id: newId(), name: color, values: size });
    }
    return { mode: "colorSize", rows, colorFirst: colorAt === 0 };
  }
  return {
    mode: "generic",
    rows: options.map((option) => ({ id: newId(), name: option.name, values: option.values.join(", ") })),
    colorFirst: true,
  };
}

/** A combination's label: "Talla {size}" under its colour, or the values joined by " / ". */
export const comboLabel = (mode: CombinationMode, values: readonly string[], colorFirst = true): string =>
  mode === "colorSize" ? `Talla ${values[colorFirst ? 1 : 0] ?? ""}` : values.join(" / ");

export const comboHeading = (mode: CombinationMode, count: number): string =>
  mode === "colorSize" ? `${count} combinaciones de color y talla` : `${count} combinaciones`;
