// Barcode reading in plain JavaScript for web views without a barcode
// detector (WebKitGTK has none): a grey-scale frame in, the code text out.
// Only the one-dimensional readers, each from its own module: the library's
// index brings the two-dimensional readers too, which would add a third to the
// page's script for formats the counter never reads.
import BarcodeFormat from "@zxing/library/esm/core/BarcodeFormat";
import BinaryBitmap from "@zxing/library/esm/core/BinaryBitmap";
import ChecksumException from "@zxing/library/esm/core/ChecksumException";
import HybridBinarizer from "@zxing/library/esm/core/common/HybridBinarizer";
import DecodeHintType from "@zxing/library/esm/core/DecodeHintType";
import FormatException from "@zxing/library/esm/core/FormatException";
import NotFoundException from "@zxing/library/esm/core/NotFoundException";
import MultiFormatOneDReader from "@zxing/library/esm/core/oned/MultiFormatOneDReader";
import RGBLuminanceSource from "@zxing/library/esm/core/RGBLuminanceSource";

/** The label formats the counter reads, as the reader names them. */
const READ_FORMATS = [
  BarcodeFormat.EAN_13,
  BarcodeFormat.EAN_8,
  BarcodeFormat.UPC_A,
  BarcodeFormat.UPC_E,
  BarcodeFormat.CODE_128,
  BarcodeFormat.CODE_39,
  BarcodeFormat.ITF,
];

/** Reads one frame of luminance values (one byte per pixel, row by row). */
export type LuminanceReader = (luminance: Uint8ClampedArray, width: number, height: number) => string[];

export function createZxingReader(): LuminanceReader {
  // No "try harder": it reads every row and the rotated frame, over half a
  // second per frame on a modest counter PC, while a label held to the camera is
  // found in the regular pass a few frames later anyway.
  const hints = new Map<DecodeHintType, unknown>([[DecodeHintType.POSSIBLE_FORMATS, READ_FORMATS]]);
  const reader = new MultiFormatOneDReader(hints);
  return (luminance, width, height) => {
    const bitmap = new BinaryBitmap(new HybridBinarizer(new RGBLuminanceSource(luminance, width, height)));
    try {
      const text = reader.decode(bitmap, hints).getText();
      return text ? [text] : [];
    } catch (reason) {
      // Most frames hold no readable code: that is the reader's not-found
      // (and checksum/format) exception, not a failure of the camera.
      if (reason instanceof NotFoundException || reason instanceof ChecksumException || reason instanceof FormatException) {
        return [];
      }
      throw reason;
    } finally {
      reader.reset();
    }
  };
}
