// Barcodes drawn by JsBarcode into an SVG and handed out as a data address,
// so a printout carries one picture that scales to its printed height. The
// labels draw the same barcode for every copy: images are kept by symbology,
// text and height and drawn once.
import JsBarcode from "jsbarcode";

export interface BarcodeDrawing {
  /** Width of one module in drawing units. */
  scale?: number;
  /** Blank space left and right of the bars, in drawing units. */
  paddingX?: number;
  /** Blank space above and below the bars, in drawing units. */
  paddingY?: number;
}

export type BarcodeFormat = "CODE128" | "EAN13" | "UPC";

const SVG_NS = "http://www.w3.org/2000/svg";

/** The bars of `value` in `format` as an SVG data address, or null when the format cannot encode it. */
export function drawBarcodeImage(
  format: BarcodeFormat,
  value: string,
  height: number,
  { scale = 3, paddingX = 2, paddingY = 1 }: BarcodeDrawing = {},
  doc: Document = document,
): string | null {
  if (value === "") return null;
  const svg = doc.createElementNS(SVG_NS, "svg");
  let valid = true;
  try {
    JsBarcode(svg, value, {
      format,
      width: scale,
      height,
      displayValue: false,
      marginLeft: paddingX,
      marginRight: paddingX,
      marginTop: paddingY,
      marginBottom: paddingY,
      background: "#ffffff",
      lineColor: "#000000",
      // EAN and UPC would otherwise print their digits under the bars and lengthen the outer guards.
      flat: true,
      valid: (ok: boolean) => {
        valid = ok;
      },
    });
  } catch {
    return null;
  }
  if (!valid) return null;
  svg.setAttribute("xmlns", SVG_NS);
  return `data:image/svg+xml;charset=utf-8,${encodeURIComponent(new XMLSerializer().serializeToString(svg))}`;
}

export type LabelSymbology = "code128" | "ean13" | "upca";

const FORMATS: Record<LabelSymbology, BarcodeFormat> = { code128: "CODE128", ean13: "EAN13", upca: "UPC" };
// Drawing units per millimetre of bar height: the image keeps the bars' proportions at any printed size.
const UNITS_PER_MM = 10;
const drawn = new Map<string, string | null>();

/** The label barcode of `text`, drawn once per symbology, text and height. */
export function labelBarcodeImage(symbology: LabelSymbology, text: string, heightMm: number): string | null {
  const key = `${symbology}\u0000${text}\u0000${heightMm}`;
  if (!drawn.has(key)) drawn.set(key, drawBarcodeImage(FORMATS[symbology], text, Math.max(1, Math.round(heightMm * UNITS_PER_MM))));
  return drawn.get(key) ?? null;
}

/** How many distinct barcodes have been drawn (the memo's size). */
export const drawnBarcodeCount = (): number => drawn.size;
