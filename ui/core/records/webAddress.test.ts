import { describe, expect, it } from "vitest";
import { isValidWebAddress, normalizeWebAddress, webAddressFromName } from "./webAddress";

describe("web address rule", () => {
  it.each([
    ["Pedro Guzmán", "pedro-guzman"],
    ["Panadería  La Ñora", "panaderia-la-nora"],
    ["  Café & Té!!  ", "cafe-te"],
    ["a---b -- c", "a-b-c"],
    ["-Tienda-", "tienda"],
    ["ＡＢＣ１２３", "abc123"],
    ["¿¡?", ""],
  ])("%j becomes %j", (input, expected) => {
    expect(normalizeWebAddress(input)).toBe(expected);
  });

  it("proposes an address from a name cut to 120 characters without a trailing hyphen", () => {
    const name = `${"a".repeat(119)} bcd`;
    expect(webAddressFromName(name)).toBe("a".repeat(119));
    expect(webAddressFromName("x".repeat(200))).toHaveLength(120);
  });

  it.each([
    ["pedro-guzman", true],
    ["a", true],
    ["-a", false],
    ["a--b", false],
    ["Pedro", false],
    ["a".repeat(121), false],
  ])("%j valid: %j", (address, valid) => {
    expect(isValidWebAddress(address)).toBe(valid);
  });
});
