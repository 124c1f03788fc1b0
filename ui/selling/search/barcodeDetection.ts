// The camera's barcode detector: the web view's own when it has one, else the
// bundled plain-JavaScript reader working on frames copied to a canvas.
import { createZxingReader, rgbaToLuminance, type LuminanceReader } from "./zxingReader";

/** The label formats the counter reads, in the web view detector's names. */
export const CAMERA_FORMATS = ["ean_13", "ean_8", "upc_a", "upc_e", "code_128", "code_39", "itf"] as const;

/** Reads the codes visible in the current frame of a video. */
export type FrameReader = (video: HTMLVideoElement) => Promise<string[]>;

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
 * The frame reader for this web view, or null when it has a detector that
 * supports none of the counter's formats.
 */
export async function createFrameReader(scope: object = globalThis): Promise<FrameReader | null> {
  const Native = nativeDetectorClass(scope);
  if (!Native) return canvasFrameReader(createZxingReader());
  const supported = new Set(await Native.getSupportedFormats());
  const formats = CAMERA_FORMATS.filter((format) => supported.has(format));
  if (formats.length === 0) return null;
  const detector = new Native({ formats });
  return async (video) => (await detector.detect(video)).map((found) => found.rawValue);
}

// Frames are scaled down to this width: labels stay readable and each
// inspection stays well inside the 200 ms between frames.
const MAX_FRAME_WIDTH = 800;

export function canvasFrameReader(read: LuminanceReader): FrameReader {
  let canvas: HTMLCanvasElement | null = null;
  let context: CanvasRenderingContext2D | null = null;
  return async (video) => {
    if (video.videoWidth === 0 || video.videoHeight === 0) return [];
    const scale = Math.min(1, MAX_FRAME_WIDTH / video.videoWidth);
    const width = Math.round(video.videoWidth * scale);
    const height = Math.round(video.videoHeight * scale);
    if (!canvas || !context) {
      canvas = document.createElement("canvas");
      context = canvas.getContext("2d", { willReadFrequently: true });
      if (!context) throw new Error("Sin contexto de dibujo para leer la cámara.");
    }
    if (canvas.width !== width) canvas.width = width;
    if (canvas.height !== height) canvas.height = height;
    context.drawImage(video, 0, 0, width, height);
    const { data } = context.getImageData(0, 0, width, height);
    return read(rgbaToLuminance(data, width, height), width, height);
  };
}
