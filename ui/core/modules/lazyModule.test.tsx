import { act, render, screen } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { deferred } from "../../test/deferred";
import type { ModuleDescriptor, ModuleScreenContext } from "./contract";
import { lazyModule, shapeMismatch } from "./lazyModule";
import { createModuleRegistry } from "./registry";

const views = {
  loading: <p>cargando</p>,
  failed: (retry: () => void) => (
    <button type="button" onClick={retry}>
      reintentar
    </button>
  ),
};
const context = { moduleId: "cash" } as ModuleScreenContext;
const cash: ModuleDescriptor = {
  id: "cash",
  opens: ["cash"],
  screen: (c) => <p>caja {c.moduleId}</p>,
  settingsTabs: { hardware: () => <p>dispositivos</p> },
};

describe("lazy modules", () => {
  it("registers what the module opens before its code is there, and fetches it once on first draw", async () => {
    const arrival = deferred<ModuleDescriptor>();
    const load = vi.fn(() => arrival.promise);
    const registry = createModuleRegistry([lazyModule({ id: "cash", opens: ["cash"], settingsTabs: ["hardware"] }, load, views)]);
    expect(load).not.toHaveBeenCalled();
    expect(registry.screen("products")).toBeUndefined();
    expect(Object.keys(registry.settingsTabs)).toEqual(["hardware"]);

    render(
      <>
        {registry.screen("cash")?.(context)}
        {registry.settingsTabs.hardware?.(context)}
      </>,
    );
    expect(screen.getAllByText("cargando")).toHaveLength(2);
    await act(async () => arrival.resolve(cash));
    expect(screen.getByText("caja cash")).toBeTruthy();
    expect(screen.getByText("dispositivos")).toBeTruthy();
    expect(load).toHaveBeenCalledTimes(1);
  });

  it("prepares a module once its code is there, and quietly not at all when it cannot be fetched", async () => {
    const prepare = vi.fn();
    const arrival = deferred<ModuleDescriptor>();
    const registry = createModuleRegistry([lazyModule({ id: "cash", opens: ["cash"] }, () => arrival.promise, views)]);
    registry.prepare("cash", context);
    expect(prepare).not.toHaveBeenCalled();
    await act(async () => arrival.resolve({ ...cash, settingsTabs: undefined, prepare }));
    expect(prepare).toHaveBeenCalledWith(context);

    const failing = lazyModule({ id: "cash", opens: ["cash"] }, () => Promise.reject(new Error("sin red")), views);
    await expect(Promise.resolve(failing.prepare?.(context))).resolves.toBeUndefined();
  });

  it("draws a preloaded module at once, without a loading frame", async () => {
    const module = lazyModule({ id: "cash", opens: ["cash"], settingsTabs: ["hardware"] }, async () => cash, views);
    await module.preload();
    render(<>{module.screen?.(context)}</>);
    expect(screen.getByText("caja cash")).toBeTruthy();
    expect(screen.queryByText("cargando")).toBeNull();
  });

  it("shows the failed view when the code cannot be fetched, and fetches again on retry", async () => {
    const load = vi.fn<() => Promise<ModuleDescriptor>>().mockRejectedValueOnce(new Error("sin red")).mockResolvedValueOnce(cash);
    const module = lazyModule({ id: "cash", opens: ["cash"], settingsTabs: ["hardware"] }, load, views);
    render(<>{module.screen?.(context)}</>);
    const retry = await screen.findByText("reintentar");
    await act(async () => retry.click());
    expect(await screen.findByText("caja cash")).toBeTruthy();
    expect(load).toHaveBeenCalledTimes(2);
  });

  it.each<[string, Parameters<typeof shapeMismatch>[0], string | null]>([
    ["the same shape", { id: "cash", opens: ["cash"], settingsTabs: ["hardware"] }, null],
    ["another entry", { id: "cash", opens: ["customers"], settingsTabs: ["hardware"] }, "El módulo cash no coincide con su registro"],
    ["a missing tab", { id: "cash", opens: ["cash"] }, "El módulo cash no coincide con su registro"],
    [
      "an assistant it does not give",
      { id: "cash", opens: ["cash"], settingsTabs: ["hardware"], assistant: true },
      "El módulo cash no coincide con su registro",
    ],
    [
      "kept mounted where it is not",
      { id: "cash", opens: ["cash"], settingsTabs: ["hardware"], keepMounted: true },
      "El módulo cash no coincide con su registro",
    ],
  ])("compares the loaded descriptor with its registration: %s", (_, shape, expected) => {
    expect(shapeMismatch(shape, cash)).toBe(expected);
  });

  it("refuses a loaded descriptor that does not match its registration", async () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => undefined);
    const module = lazyModule({ id: "cash", opens: ["customers"] }, async () => cash, views);
    render(<>{module.screen?.(context)}</>);
    expect(await screen.findByText("reintentar")).toBeTruthy();
    expect(error).toHaveBeenCalledWith("El módulo cash no coincide con su registro");
    error.mockRestore();
  });
});
