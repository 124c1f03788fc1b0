import { act, renderHook } from "@testing-library/react";
import { useDebouncedValue } from "./useDebouncedValue";

describe("a debounced value", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it("settles once the value has stayed the same for the delay", () => {
    const { result, rerender } = renderHook(({ value }) => useDebouncedValue(value, 250), { initialProps: { value: "a" } });
    rerender({ value: "ab" });
    act(() => vi.advanceTimersByTime(200));
    rerender({ value: "abc" });
    act(() => vi.advanceTimersByTime(200));
    expect(result.current).toBe("a");
    act(() => vi.advanceTimersByTime(50));
    expect(result.current).toBe("abc");
  });

  it("keeps an object written afresh on every render settled, so a screen's reload does not repeat forever", () => {
    let renders = 0;
    const { result, rerender } = renderHook(
      ({ search }) => {
        renders += 1;
        return useDebouncedValue({ search, warehouseId: "" }, 250);
      },
      { initialProps: { search: "" } },
    );
    const first = result.current;
    // The screen renders again for its own reasons, with the same filters.
    rerender({ search: "" });
    act(() => vi.advanceTimersByTime(5000));
    expect(result.current).toBe(first);
    expect(renders).toBeLessThan(5);

    rerender({ search: "leche" });
    act(() => vi.advanceTimersByTime(250));
    expect(result.current).toEqual({ search: "leche", warehouseId: "" });
    const settled = result.current;
    act(() => vi.advanceTimersByTime(5000));
    expect(result.current).toBe(settled);
  });
});
