import { act, renderHook } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { useActionGuard } from "./useActionGuard";

function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<T>((ok, fail) => {
    resolve = ok;
    reject = fail;
  });
  return { promise, resolve, reject };
}

describe("action guard", () => {
  it.each([
    ["succeeds", (d: ReturnType<typeof deferred<string>>) => d.resolve("hecho")],
    ["fails", (d: ReturnType<typeof deferred<string>>) => d.reject(new Error("falló"))],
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
