import { describe, expect, it } from "vitest";
import type { ModuleDescriptor } from "./contract";
import { createModuleRegistry } from "./registry";

const screen = () => null;

describe("module registry", () => {
  it("finds each module's screen, tabs and the kept-mounted flag", () => {
    const registry = createModuleRegistry([
      { id: "sale", opens: ["pos"], keepMounted: true, screen },
      { id: "catalog", opens: ["products", "physical-products"], screen },
      { id: "devices", settingsTabs: { hardware: screen } },
    ]);
    expect(registry.screen("pos")).toBe(screen);
    expect(registry.screen("physical-products")).toBe(screen);
    expect(registry.screen("cash")).toBeUndefined();
    expect([registry.keepMounted("pos"), registry.keepMounted("products")]).toEqual([true, false]);
    expect(Object.keys(registry.settingsTabs)).toEqual(["hardware"]);
    expect(registry.assistant).toBeNull();
  });

  it.each<[string, ModuleDescriptor[]]>([
    ["the same module twice", [{ id: "cash" }, { id: "cash" }]],
    [
      "two screens for one entry",
      [
        { id: "a", opens: ["cash"], screen },
        { id: "b", opens: ["cash"], screen },
      ],
    ],
    [
      "two modules for one settings tab",
      [
        { id: "a", settingsTabs: { fiscal: screen } },
        { id: "b", settingsTabs: { fiscal: screen } },
      ],
    ],
    [
      "two assistants",
      [
        { id: "a", assistant: screen },
        { id: "b", assistant: screen },
      ],
    ],
  ])("refuses %s at start-up", (_name, descriptors) => {
    expect(() => createModuleRegistry(descriptors)).toThrow();
  });
});
