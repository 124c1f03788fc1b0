import { describe, expect, it } from "vitest";
import { countUnsynced, unsyncedSalesQuestion, type WorkspaceLeave } from "./unsyncedSales";

describe("unsynced sales question", () => {
  it.each<[number, WorkspaceLeave, string | null]>([
    [0, "signOut", null],
    [-1, "signOut", null],
    [Number.NaN, "changeOrganization", null],
    [
      1,
      "signOut",
      "Hay 1 venta sin sincronizar en este equipo. Se enviará con la sesión que entre después. ¿Cerrar sesión de todos modos?",
    ],
    [
      2,
      "signOut",
      "Hay 2 ventas sin sincronizar en este equipo. Se enviarán con la sesión que entre después. ¿Cerrar sesión de todos modos?",
    ],
    [
      5,
      "changeOrganization",
      "Hay 5 ventas sin sincronizar en este equipo. Se enviarán con la sesión que entre después. ¿Cambiar de organización de todos modos?",
    ],
  ])("%s kept sales before %s", (count, leave, question) => {
    expect(unsyncedSalesQuestion(count, leave)).toBe(question);
  });

  it.each<[string, (() => Promise<number>) | undefined, number]>([
    ["no offline store", undefined, 0],
    ["a count", async () => 4, 4],
    ["a failing store", () => Promise.reject(new Error("closed")), 0],
  ])("counts with %s", async (_, count, expected) => {
    expect(await countUnsynced(count)).toBe(expected);
  });
});
