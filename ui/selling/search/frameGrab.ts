// Copies the video's current frame to a canvas and turns it into one
// luminance byte per pixel, the form both barcode readers take.
import { shrunkSize } from "../../core/files/photoSource";

/** Reads the codes visible in the current frame of a video. */
export type FrameReader = (video: HTMLVideoElement) => Promise<string[]>;

export interface GreyFrame {
  /** One byte per pixel, row by row. */
  luminance: Uint8ClampedArray;
  width: number;
  height: number;
}

/** The size a frame is read at: the video's, scaled down so its longer side is at most `maxSide`. */
export function frameSize(videoWidth: number, videoHeight: number, maxSide: number): { width: number; height: number } {
  return shrunkSize(videoWidth, videoHeight, maxSide) ?? { width: videoWidth, height: videoHeight };
}

/** RGBA pixels (a canvas's image data) to one luminance byte per pixel. */
export function rgbaToLuminance(rgba: Uint8ClampedArray, width: number, height: number): Uint8ClampedArray {
  const size = width * height;
  const out = new Uint8ClampedArray(size);
  for (let pixel = 0, offset = 0; pixel < size; pixel += 1, offset += 4) {
    const r = rgba[offset] ?? 0;
    const g = rgba[offset + 1] ?? 0;
    const b = rgba[offset + 2] ?? 0;
    // Integer approximation of 0.299 R + 0.587 G + 0.114 B.
    out[pixel] = (r * 306 + g * 601 + b * 117) >> 10;
  }
  return out;
}

/** Grabs grey frames of at most `maxSide` pixels on the longer side; null while the video has no picture yet. */
export function canvasGrabber(maxSide: number): (video: HTMLVideoElement) => GreyFrame | null {
  let canvas: HTMLCanvasElement | null = null;
  let context: CanvasRenderingContext2D | null = null;
  return (video) => {
    if (video.videoWidth === 0 || video.videoHeight === 0) return null;
    const { width, height } = frameSize(video.videoWidth, video.videoHeight, maxSide);
    if (!canvas || !context) {
      canvas = document.createElement("canvas");
      context = canvas.getContext("2d", { willReadFrequently: true });
      if (!context) throw new Error("Sin contexto de dibujo para leer la cámara.");
    }
    if (canvas.width !== width) canvas.width = width;
    if (canvas.height !== height) canvas.height = height;
    context.drawImage(video, 0, 0, width, height);
    const { data } = context.getImageData(0, 0, width, height);
    return { luminance: rgbaToLuminance(data, width, height), width, height };
  };
}
