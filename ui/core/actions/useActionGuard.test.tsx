import { act, renderHook } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { deferred, type Deferred } from "../../test/deferred";
import { useActionGuard } from "./useActionGuard";

describe("action guard", () => {
  it.each([
    ["succeeds", (d: Deferred<string>) => d.resolve("hecho")],
    ["fails", (d: Deferred<string>) => d.reject(new Error("falló"))],
  ])("refuses a second action while the first runs, and frees itself when the first %s", async (_name, settle) => {
    const { result } = renderHook(() => useActionGuard());
    const first = deferred<string>();
    let second = 0;
    let running!: Promise<string | undefined>;
    act(() => {
      running = result.current.run(() => first.promise);
    });
    expect(result.current.busy).toBe(true);
    await act(async () => {
      expect(await result.current.run(async () => ++second)).toBeUndefined();
    });
    expect(second).toBe(0);
    await act(async () => {
      settle(first);
      await running.catch(() => undefined);
    });
    expect(result.current.busy).toBe(false);
    await act(async () => {
      expect(await result.current.run(async () => ++second)).toBe(1);
    });
  });
});
