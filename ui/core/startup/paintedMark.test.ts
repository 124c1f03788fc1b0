import { afterEach, describe, expect, it, vi } from "vitest";
import { markPainted, paintedMarkName } from "./paintedMark";

describe("painted mark", () => {
  afterEach(() => {
    performance.clearMarks();
    vi.useRealTimers();
    vi.unstubAllGlobals();
  });

  it("is set once, only after the next frame and the task that follows it", () => {
    vi.useFakeTimers({ toFake: ["setTimeout"] });
    const frames: FrameRequestCallback[] = [];
    vi.stubGlobal("requestAnimationFrame", (callback: FrameRequestCallback) => frames.push(callback));
    const marks = () => performance.getEntriesByName(paintedMarkName("sign-in"));
    markPainted("sign-in");
    markPainted("sign-in");
    vi.runAllTimers();
    expect(marks()).toHaveLength(0);
    frames.splice(0).forEach((frame) => frame(0));
    expect(marks()).toHaveLength(0);
    vi.runAllTimers();
    expect(marks()).toHaveLength(1);
  });
});
