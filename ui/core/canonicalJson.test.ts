import { describe, expect, it } from "vitest";
import { canonicalJson } from "./canonicalJson";

describe("canonical JSON", () => {
  it("gives the same text whatever the member order, at every depth", () => {
    const a = canonicalJson(["org", { query: "x", branchId: "b", nested: { z: 1, a: [{ y: 2, x: 1 }] } }]);
    const b = canonicalJson(["org", { nested: { a: [{ x: 1, y: 2 }], z: 1 }, branchId: "b", query: "x" }]);
    expect(a).toBe(b);
    expect(a).toBe('["org",{"branchId":"b","nested":{"a":[{"x":1,"y":2}],"z":1},"query":"x"}]');
  });

  it.each([
    { value: { a: undefined, b: null }, text: '{"b":null}' },
    { value: [undefined, 1], text: "[null,1]" },
    { value: { s: 'comillas " y \\ ñ' }, text: '{"s":"comillas \\" y \\\\ ñ"}' },
    { value: { d: new Date("2026-01-31T18:05:00.000Z") }, text: '{"d":"2026-01-31T18:05:00.000Z"}' },
    { value: "texto", text: '"texto"' },
  ])("writes $text", ({ value, text }) => {
    expect(canonicalJson(value)).toBe(text);
  });

  it("keeps array order", () => {
    expect(canonicalJson([3, 1, 2])).toBe("[3,1,2]");
  });
});
