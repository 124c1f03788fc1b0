// One opening of the camera (or one "Escanear otro código"): start the camera,
// look at a frame every 200 ms, and hand the first code read in two frames in
// a row and accepted by the duplicate filter to the scan steps. Every way out
// stops the camera's tracks.
import { createDuplicateFilter } from "./duplicateFilter";
import { createFrameConfirmation } from "./frameConfirmation";
import type { ScanResult } from "./scanChain";

export const FRAME_INTERVAL_MS = 200;

export const CAMERA_TEXT = {
  preparing: "Preparando cámara…",
  aiming: "Apunta al código de barras de la etiqueta.",
  searching: "Buscando producto…",
  unavailable: "No pudimos usar la cámara. Puedes escribir el código o usar un lector.",
} as const;

export type CameraPhase =
  { kind: "preparing" } | { kind: "aiming" } | { kind: "searching" } | { kind: "result"; message: string } | { kind: "unavailable" };

export interface CameraSessionDeps {
  /** Null when the web view has no usable detector. */
  prepareReader(): Promise<(() => Promise<string[]>) | null>;
  /** The camera stream, preferring the rear camera; rejects without a camera. */
  openCamera(): Promise<MediaStream>;
  /** Shows the stream in the dialog (null removes it) and starts playing it. */
  showStream(stream: MediaStream | null): Promise<void> | void;
  /** The screen's answer to a read; only its message is shown. */
  scan(code: string): Promise<Pick<ScanResult, "message">>;
  onPhase(phase: CameraPhase): void;
  now?(): number;
  setInterval?(tick: () => void, ms: number): unknown;
  clearInterval?(timer: unknown): void;
}

// 1280 × 720 gives the bars of a small label enough pixels to be read from a
// comfortable distance; a camera that cannot gives its nearest size.
export const cameraConstraints: MediaStreamConstraints = {
  audio: false,
  video: { facingMode: { ideal: "environment" }, width: { ideal: 1280 }, height: { ideal: 720 } },
};

export class CameraSession {
  private stream: MediaStream | null = null;
  private timer: unknown = null;
  private stopped = false;
  private reading = false;
  private readonly accept: (value: string) => boolean;
  private readonly confirm = createFrameConfirmation();

  constructor(private readonly deps: CameraSessionDeps) {
    this.accept = createDuplicateFilter(deps.now ?? (() => performance.now()));
  }

  async start(): Promise<void> {
    const { deps } = this;
    deps.onPhase({ kind: "preparing" });
    try {
      const readFrame = await deps.prepareReader();
      if (this.stopped) return;
      if (!readFrame) return this.fail();
      const stream = await deps.openCamera();
      if (this.stopped) return stopTracks(stream);
      this.stream = stream;
      await deps.showStream(stream);
      if (this.stopped) return;
      deps.onPhase({ kind: "aiming" });
      const every = deps.setInterval ?? ((tick, ms) => setInterval(tick, ms));
      this.timer = every(() => void this.inspect(readFrame), FRAME_INTERVAL_MS);
    } catch {
      this.fail();
    }
  }

  /** Ends the session: no more frames, the camera goes off. Safe to call twice. */
  stop(): void {
    this.stopped = true;
    this.release();
  }

  private async inspect(readFrame: () => Promise<string[]>): Promise<void> {
    // A slow frame is not overlapped by the next one.
    if (this.reading || this.stopped) return;
    this.reading = true;
    let codes: string[];
    try {
      codes = await readFrame();
    } catch {
      return this.fail();
    } finally {
      this.reading = false;
    }
    if (this.stopped) return;
    const code = this.confirm(codes).find((value) => this.accept(value));
    if (code === undefined) return;
    this.stop();
    this.deps.onPhase({ kind: "searching" });
    const result = await this.deps.scan(code.trim());
    this.deps.onPhase({ kind: "result", message: result.message });
  }

  private fail(): void {
    if (this.stopped) return;
    this.stop();
    this.deps.onPhase({ kind: "unavailable" });
  }

  private release(): void {
    if (this.timer !== null) {
      (this.deps.clearInterval ?? ((timer) => clearInterval(timer as ReturnType<typeof setInterval>)))(this.timer);
      this.timer = null;
    }
    if (this.stream) {
      stopTracks(this.stream);
      this.stream = null;
      void this.deps.showStream(null);
    }
  }
}

function stopTracks(stream: MediaStream): void {
  for (const track of stream.getTracks()) track.stop();
}
