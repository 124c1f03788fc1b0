import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { deferred } from "../../test/deferred";
import { REFRESH_INTERVAL_MS, startOrderPolling, type PollingDocument } from "./orderPolling";

class FakeDocument implements PollingDocument {
  visibilityState: DocumentVisibilityState = "visible";
  private listeners = new Set<() => void>();
  addEventListener(_type: "visibilitychange", listener: () => void) {
    this.listeners.add(listener);
  }
  removeEventListener(_type: "visibilitychange", listener: () => void) {
    this.listeners.delete(listener);
  }
  set(state: DocumentVisibilityState) {
    this.visibilityState = state;
    for (const listener of this.listeners) listener();
  }
}

describe("web order polling", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it("refreshes every 30 s while visible, never while hidden, and at once when shown again", async () => {
    const doc = new FakeDocument();
    const refresh = vi.fn(async () => undefined);
    const stop = startOrderPolling(refresh, doc);

    await vi.advanceTimersByTimeAsync(REFRESH_INTERVAL_MS - 1);
    expect(refresh).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(refresh).toHaveBeenCalledTimes(1);

    doc.set("hidden");
    await vi.advanceTimersByTimeAsync(REFRESH_INTERVAL_MS * 3);
    expect(refresh).toHaveBeenCalledTimes(1);

    doc.set("visible");
    expect(refresh).toHaveBeenCalledTimes(2);

    stop();
    await vi.advanceTimersByTimeAsync(REFRESH_INTERVAL_MS * 2);
    doc.set("hidden");
    doc.set("visible");
    expect(refresh).toHaveBeenCalledTimes(2);
  });

  it("skips a tick while the previous refresh still runs", async () => {
    const doc = new FakeDocument();
    const slow = deferred<void>();
    const refresh = vi.fn(() => slow.promise);
    const stop = startOrderPolling(refresh, doc);
    await vi.advanceTimersByTimeAsync(REFRESH_INTERVAL_MS);
    doc.set("visible");
    await vi.advanceTimersByTimeAsync(REFRESH_INTERVAL_MS);
    expect(refresh).toHaveBeenCalledTimes(1);
    slow.resolve();
    await vi.advanceTimersByTimeAsync(REFRESH_INTERVAL_MS);
    expect(refresh).toHaveBeenCalledTimes(2);
    stop();
  });
});
