// Inside the desktop host each frame is read by the host's own barcode reader
// (ZXing-C++): it reads UPC-E and labels held sideways or upside down, which
// the plain-JavaScript reader misses, in a fraction of the time.
import { bytesToBase64 } from "../../core/base64";
import { hostCommands, type HostBarcodeRead } from "../../core/host";
import type { FrameReader, GreyFrame } from "./frameGrab";

/**
 * Frames up to 1280 pixels on the longer side: the camera is asked for
 * 1280 × 720, and a larger camera's frame is scaled down rather than sent whole.
 */
export const HOST_FRAME_MAX_SIDE = 1280;

export type HostFrameDecoder = (width: number, height: number, pixels: string) => Promise<HostBarcodeRead[]>;

export function hostFrameReader(
  grab: (video: HTMLVideoElement) => GreyFrame | null,
  decode: HostFrameDecoder = hostCommands.barcodeDecodeFrame,
): FrameReader {
  return async (video) => {
    const frame = grab(video);
    if (!frame) return [];
    const { luminance, width, height } = frame;
    const bytes = new Uint8Array(luminance.buffer, luminance.byteOffset, luminance.byteLength);
    const reads = await decode(width, height, bytesToBase64(bytes));
    return reads.map((read) => read.text);
  };
}
