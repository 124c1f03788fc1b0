// The camera's barcode reader: in the desktop host, the host's own reader;
// elsewhere (the interface served in a browser) the web view's barcode
// detector when it has one, else the bundled plain-JavaScript reader.
import { isDesktopHost } from "../../core/host";
import { canvasGrabber, type FrameReader } from "./frameGrab";
import { HOST_FRAME_MAX_SIDE, hostFrameReader } from "./hostFrameReader";
import type { LuminanceReader } from "./zxingReader";

/** The label formats the counter reads, in the web view detector's names. */
export const CAMERA_FORMATS = ["ean_13", "ean_8", "upc_a", "upc_e", "code_128", "code_39", "itf"] as const;

interface NativeDetector {
  detect(source: HTMLVideoElement): Promise<Array<{ rawValue: string }>>;
}

interface NativeDetectorClass {
  new (options: { formats: string[] }): NativeDetector;
  getSupportedFormats(): Promise<string[]>;
}

function nativeDetectorClass(scope: object): NativeDetectorClass | null {
  const found = (scope as { BarcodeDetector?: unknown }).BarcodeDetector;
  return typeof found === "function" ? (found as NativeDetectorClass) : null;
}

/**
 * The frame reader for this page, or null when the web view has a detector
 * that supports none of the counter's formats.
 */
export async function createFrameReader(scope: object = globalThis, inHost: boolean = isDesktopHost()): Promise<FrameReader | null> {
  if (inHost) return hostFrameReader(canvasGrabber(HOST_FRAME_MAX_SIDE));
  const Native = nativeDetectorClass(scope);
  // The plain-JavaScript reader is a large library: fetched only when a camera opens without a detector.
  if (!Native) return canvasFrameReader((await import("./zxingReader")).createZxingReader());
  const supported = new Set(await Native.getSupportedFormats());
  const formats = CAMERA_FORMATS.filter((format) => supported.has(format));
  if (formats.length === 0) return null;
  const detector = new Native({ formats });
  return async (video) => (await detector.detect(video)).map((found) => found.rawValue);
}

// The plain-JavaScript reader gets frames of at most 800 pixels: labels stay
// readable and each inspection stays well inside the 200 ms between frames.
const JS_FRAME_MAX_SIDE = 800;

export function canvasFrameReader(read: LuminanceReader): FrameReader {
  const grab = canvasGrabber(JS_FRAME_MAX_SIDE);
  return async (video) => {
    const frame = grab(video);
    return frame ? read(frame.luminance, frame.width, frame.height) : [];
  };
}
