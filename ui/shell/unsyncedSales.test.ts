import { describe, expect, it } from "vitest";
import { countUnsynced, unsyncedSalesWarning } from "./unsyncedSales";

describe("unsynced sales warning", () => {
  it.each<[number, string | null]>([
    [0, null],
    [-1, null],
    [Number.NaN, null],
    [1, "Hay 1 venta sin sincronizar en este equipo. Se enviará con la sesión que entre después."],
    [2, "Hay 2 ventas sin sincronizar en este equipo. Se enviarán con la sesión que entre después."],
  ])("%s kept sales", (count, warning) => {
    expect(unsyncedSalesWarning(count)).toBe(warning);
  });

  it.each<[string, (() => Promise<number>) | undefined, number]>([
    ["no offline store", undefined, 0],
    ["a count", async () => 4, 4],
    ["a failing store", () => Promise.reject(new Error("closed")), 0],
  ])("counts with %s", async (_, count, expected) => {
    expect(await countUnsynced(count)).toBe(expected);
  });
});
