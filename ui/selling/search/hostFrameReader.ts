// Inside the desktop host each frame is read by the host's own barcode reader
// (ZXing-C++): it reads UPC-E and labels held sideways or upside down, which
// the plain-JavaScript reader misses, in a fraction of the time.
import { BASE64_DIGITS } from "../../core/base64";
import { hostCommands, type HostBarcodeRead } from "../../core/host";
import type { FrameReader, GreyFrame } from "./frameGrab";

/**
 * Frames up to 1280 pixels on the longer side: the camera is asked for
 * 1280 × 720, and a larger camera's frame is scaled down rather than sent whole.
 */
export const HOST_FRAME_MAX_SIDE = 1280;

export type HostFrameDecoder = (width: number, height: number, pixels: string) => Promise<HostBarcodeRead[]>;

/**
 * A frame as `barcode_decode_frame` takes it: one base64 digit per pixel, the
 * grey level in 64 steps (the luminance's top six bits). A quarter shorter
 * than the bytes in base64, at about a megabyte five times a second; the bars
 * of a label need far fewer levels.
 */
export function greyLevelText(luminance: Uint8ClampedArray): string {
  const digits = new Uint8Array(luminance.length);
  for (let i = 0; i < luminance.length; i++) digits[i] = BASE64_DIGITS[(luminance[i] ?? 0) >> 2] ?? 0;
  // Only ASCII was written, so the decoding is exact.
  return new TextDecoder().decode(digits);
}

export function hostFrameReader(
  grab: (video: HTMLVideoElement) => GreyFrame | null,
  decode: HostFrameDecoder = hostCommands.barcodeDecodeFrame,
): FrameReader {
  return async (video) => {
    const frame = grab(video);
    if (!frame) return [];
    const reads = await decode(frame.width, frame.height, greyLevelText(frame.luminance));
    return reads.map((read) => read.text);
  };
}
