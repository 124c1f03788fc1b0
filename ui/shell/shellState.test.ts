import { describe, expect, it } from "vitest";
import { combineWork, syncBadge, userInitials } from "./shellState";

describe("user initials", () => {
  it.each([
    ["Rosa Martínez", "RM"],
    ["  ángel   ñúñez lópez ", "ÁÑ"],
    ["Luis", "L"],
    ["", ""],
  ])("%j gives %j", (name, initials) => expect(userInitials(name)).toBe(initials));
});

describe("sync badge", () => {
  it.each([
    ["updated", "Actualizado", "success"],
    ["offline", "Sin conexión", "warning"],
    ["syncing", "Sincronizando", "info"],
    ["error", "Error / conflicto", "neutral"],
    [null, "Actualizado", "success"],
  ] as const)("%s reads %s", (state, label, tone) => expect(syncBadge(state)).toMatchObject({ label, tone }));
});

describe("work in progress", () => {
  it.each([
    [
      { pending: false, locked: false },
      { pending: false, locked: false },
      { pending: false, locked: false },
    ],
    [
      { pending: true, locked: false },
      { pending: false, locked: false },
      { pending: true, locked: false },
    ],
    [
      { pending: false, locked: false },
      { pending: true, locked: true },
      { pending: true, locked: true },
    ],
  ])("sale %j and orders %j combine to %j", (sale, orders, combined) => expect(combineWork({ sale, orders })).toEqual(combined));
});
