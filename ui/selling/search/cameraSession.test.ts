import { CameraSession, type CameraPhase, type CameraSessionDeps } from "./cameraSession";
import type { ScanResult } from "./scanChain";
import { deferred } from "./searchFixtures";

function fakeStream() {
  const track = { stop: vi.fn() };
  return { stream: { getTracks: () => [track] } as unknown as MediaStream, track };
}

function harness(frames: Array<string[] | Error>, overrides: Partial<CameraSessionDeps> = {}) {
  const phases: CameraPhase["kind"][] = [];
  const messages: string[] = [];
  const camera = fakeStream();
  const readFrame = vi.fn(async () => {
    const next = frames.shift() ?? [];
    if (next instanceof Error) throw next;
    return next;
  });
  const scan = vi.fn(async (): Promise<ScanResult> => ({ outcome: "added", message: "Producto encontrado ✓ · Leche · 1 l" }));
  const deps: CameraSessionDeps = {
    prepareReader: async () => readFrame,
    openCamera: async () => camera.stream,
    showStream: vi.fn(),
    scan,
    onPhase: (phase) => {
      phases.push(phase.kind);
      if (phase.kind === "result") messages.push(phase.message);
    },
    now: () => Date.now(),
    ...overrides,
  };
  return { session: new CameraSession(deps), deps, phases, messages, track: camera.track, readFrame, scan };
}

describe("a camera session", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it("looks at a frame every 200 ms, scans the first code read in two frames once and turns the camera off", async () => {
    const h = harness([[], ["7501234567893", "7501234567893"], ["7501234567893"]]);
    await h.session.start();
    expect(h.phases).toEqual(["preparing", "aiming"]);
    await vi.advanceTimersByTimeAsync(199);
    expect(h.readFrame).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(201);
    expect(h.scan).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(200);
    expect(h.scan).toHaveBeenCalledTimes(1);
    expect(h.scan).toHaveBeenCalledWith("7501234567893");
    expect(h.track.stop).toHaveBeenCalled();
    expect(h.phases).toEqual(["preparing", "aiming", "searching", "result"]);
    expect(h.messages).toEqual(["Producto encontrado ✓ · Leche · 1 l"]);
    await vi.advanceTimersByTimeAsync(2000);
    expect(h.readFrame).toHaveBeenCalledTimes(3);
  });

  it("never scans a code that only one frame read", async () => {
    const h = harness([["7501234567898"], ["4006381333931"], [], ["7501234567893"], ["7501234567893"]]);
    await h.session.start();
    await vi.advanceTimersByTimeAsync(800);
    expect(h.scan).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(200);
    expect(h.scan.mock.calls).toEqual([["7501234567893"]]);
  });

  it.each<[string, Array<string[] | Error>, Partial<CameraSessionDeps>]>([
    ["no detector or no supported format", [], { prepareReader: async () => null }],
    ["no camera", [], { openCamera: () => Promise.reject(new DOMException("", "NotFoundError")) }],
    ["a detection error", [new Error("decoder failed")], {}],
  ])("falls back to typing with %s", async (_case, frames, overrides) => {
    const h = harness(frames, overrides);
    await h.session.start();
    await vi.advanceTimersByTimeAsync(1000);
    expect(h.phases.at(-1)).toBe("unavailable");
    expect(h.scan).not.toHaveBeenCalled();
    if (!overrides.openCamera && !overrides.prepareReader) expect(h.track.stop).toHaveBeenCalled();
  });

  it("stops the camera that arrives after the dialog was closed", async () => {
    const opening = deferred<MediaStream>();
    const late = fakeStream();
    const h = harness([], { openCamera: () => opening.promise });
    const started = h.session.start();
    await vi.advanceTimersByTimeAsync(0);
    h.session.stop();
    opening.resolve(late.stream);
    await started;
    expect(late.track.stop).toHaveBeenCalled();
    expect(h.phases).toEqual(["preparing"]);
  });

  it("closing while aiming stops the tracks and the frames", async () => {
    const h = harness([]);
    await h.session.start();
    h.session.stop();
    expect(h.track.stop).toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1000);
    expect(h.readFrame).not.toHaveBeenCalled();
  });

  it("does not start a frame while the previous one is still being read", async () => {
    const slow = deferred<string[]>();
    const h = harness([]);
    h.readFrame.mockImplementationOnce(() => slow.promise);
    await h.session.start();
    await vi.advanceTimersByTimeAsync(1000);
    expect(h.readFrame).toHaveBeenCalledTimes(1);
    slow.resolve([]);
    await vi.advanceTimersByTimeAsync(200);
    expect(h.readFrame).toHaveBeenCalledTimes(2);
  });
});
