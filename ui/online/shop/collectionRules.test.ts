import { describe, expect, it } from "vitest";
import { collectionSummary, createBody, nameIsUsable, updateBody } from "./collectionRules";

const despensa = { id: "c1", name: "Despensa", active: true, description: "Lo básico", sortOrder: 3 };

describe("collections", () => {
  it.each([
    [despensa, "Lo básico · Activa"],
    [{ ...despensa, active: false }, "Lo básico · Inactiva"],
    [{ ...despensa, description: null }, "Activa"],
    [{ ...despensa, description: undefined, active: false }, "Inactiva"],
  ])("summary of %o", (collection, text) => {
    expect(collectionSummary(collection)).toBe(text);
  });

  it("sends trimmed names, a blank description as null and the whole collection on updates", () => {
    expect(createBody("  Navidad ", "   ")).toEqual({ name: "Navidad", description: null });
    expect(updateBody(despensa, { active: false })).toEqual({ name: "Despensa", description: "Lo básico", active: false, sortOrder: 3 });
    expect(updateBody(despensa, { name: " Súper " })).toEqual({ name: "Súper", description: "Lo básico", active: true, sortOrder: 3 });
    expect(nameIsUsable("   ")).toBe(false);
  });
});
