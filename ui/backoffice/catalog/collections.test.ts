import { describe, expect, it } from "vitest";
import { collectionChoices, collectionName } from "./collections";

const collections = [
  { id: "a", name: "Ofertas", active: true },
  { id: "b", name: "Otoño", active: false },
  { id: "c", name: "Básicos", active: true },
  { id: "d", name: "Archivo", active: false },
];

describe("collection picker", () => {
  it.each([
    ["active ones and inactive chosen ones", [], "", ["a:Ofertas", "c:Básicos"]],
    ["an inactive chosen one stays, marked and removable", ["b"], "", ["a:Ofertas", "b:Otoño (inactiva)", "c:Básicos"]],
    ["search ignores case in es-MX", [], "BÁS", ["c:Básicos"]],
    ["no match", [], "zzz", []],
  ])("offers %s", (_name, chosen, search, expected) => {
    expect(collectionChoices(collections, chosen, search).map((choice) => `${choice.id}:${choice.label}`)).toEqual(expected);
  });

  it("an inactive collection can be taken off but not newly chosen, an unknown one is named as unavailable", () => {
    expect(collectionChoices(collections, ["b"], "oto")).toEqual([{ id: "b", label: "Otoño (inactiva)", checked: true, disabled: false }]);
    expect(collectionName(collections, "zz")).toBe("Colección no disponible");
  });
});
