// Canonical JSON: the same value always gives the same text, whatever the
// order its members were written in. Used for offline cache keys.

// Code-unit order: fixed and locale-independent, so every read and write of
// an installation (and of every installation) agrees.
const byKey = (a: string, b: string): number => (a < b ? -1 : a > b ? 1 : 0);

function write(value: unknown, inArray: boolean): string | undefined {
  if (value !== null && typeof value === "object" && typeof (value as { toJSON?: unknown }).toJSON === "function") {
    return write((value as { toJSON: () => unknown }).toJSON(), inArray);
  }
  if (value === undefined || typeof value === "function" || typeof value === "symbol") {
    return inArray ? "null" : undefined;
  }
  if (typeof value === "bigint") throw new TypeError("BigInt no se puede escribir como JSON.");
  if (value === null || typeof value !== "object") return JSON.stringify(value);
  if (Array.isArray(value)) return `[${value.map((item: unknown) => write(item, true)).join(",")}]`;
  const members: string[] = [];
  for (const key of Object.keys(value).sort(byKey)) {
    const text = write((value as Record<string, unknown>)[key], false);
    if (text !== undefined) members.push(`${JSON.stringify(key)}:${text}`);
  }
  return `{${members.join(",")}}`;
}

/** Compact JSON with object members ordered by key at every depth; undefined members are left out. */
export function canonicalJson(value: unknown): string {
  return write(value, true) ?? "null";
}
