import { describe, expect, it, vi } from "vitest";
import source from "./public/theme-init.js?raw";

function runBootstrap(stored: string | null, systemDark: boolean, storageThrows = false): string | null {
  document.documentElement.removeAttribute("data-theme");
  // jsdom has no media queries; stand in for the system setting.
  Object.defineProperty(window, "matchMedia", {
    configurable: true,
    value: (query: string) => ({ matches: query.includes("dark") && systemDark }) as MediaQueryList,
  });
  const getItem = vi.spyOn(Storage.prototype, "getItem").mockImplementation(() => {
    if (storageThrows) throw new Error("denied");
    return stored;
  });
  new Function(source)();
  getItem.mockRestore();
  return document.documentElement.getAttribute("data-theme");
}

describe("theme bootstrap", () => {
  it.each([
    ["light", false, "light"],
    ["light", true, "light"],
    ["dark", false, "dark"],
    ["system", true, "dark"],
    ["system", false, "light"],
    [null, true, "dark"],
    ["DARK", false, "light"],
    ["", true, "dark"],
  ] as const)("stored %j with system dark %s gives %s", (stored, systemDark, expected) => {
    expect(runBootstrap(stored, systemDark)).toBe(expected);
  });

  it("follows the system when storage cannot be read", () => {
    expect(runBootstrap(null, true, true)).toBe("dark");
  });
});
