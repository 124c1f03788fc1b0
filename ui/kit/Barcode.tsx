// Code 128 barcodes drawn by JsBarcode as an image: customer cards and
// product labels print the same bars. The bars are drawn into an SVG and
// shown as an <img>, so the printout carries one picture that scales to the
// printed height without resampling.
import JsBarcode from "jsbarcode";
import { useMemo } from "react";
import { cx } from "./cx";

export interface BarcodeDrawing {
  /** Width of one module in drawing units. */
  scale?: number;
  /** Blank space left and right of the bars, in drawing units. */
  paddingX?: number;
  /** Blank space above and below the bars, in drawing units. */
  paddingY?: number;
}

const SVG_NS = "http://www.w3.org/2000/svg";
const BAR_HEIGHT = 60;

/** The bars of `value` as an SVG data address, or null when Code 128 cannot encode it. */
export function code128Image(
  value: string,
  { scale = 3, paddingX = 2, paddingY = 1 }: BarcodeDrawing = {},
  doc: Document = document,
): string | null {
  if (value === "") return null;
  const svg = doc.createElementNS(SVG_NS, "svg");
  let valid = true;
  try {
    JsBarcode(svg, value, {
      format: "CODE128",
      width: scale,
      height: BAR_HEIGHT,
      displayValue: false,
      marginLeft: paddingX,
      marginRight: paddingX,
      marginTop: paddingY,
      marginBottom: paddingY,
      background: "#ffffff",
      lineColor: "#000000",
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

export interface BarcodeProps extends BarcodeDrawing {
  value: string;
  /** Printed height in millimetres; the width follows the bars. */
  heightMm: number;
  /** Accessible text of the image (by default the encoded value). */
  label?: string;
  className?: string;
}

/** A Code 128 barcode of `value`, `heightMm` high; nothing when the value cannot be encoded. */
export function Barcode({ value, heightMm, label, className, scale, paddingX, paddingY }: BarcodeProps) {
  const source = useMemo(() => code128Image(value, { scale, paddingX, paddingY }), [value, scale, paddingX, paddingY]);
  if (!source) return null;
  return (
    <img className={cx("vk-barcode", className)} src={source} alt={label ?? value} style={{ height: `${heightMm}mm`, width: "auto" }} />
  );
}
