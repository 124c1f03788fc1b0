// Code 128 barcodes drawn by JsBarcode as an image: customer cards and
// product labels print the same bars. The bars are drawn into an SVG and
// shown as an <img>, so the printout carries one picture that scales to the
// printed height without resampling.
import { useMemo } from "react";
import { drawBarcodeImage, type BarcodeDrawing } from "./barcodeImage";
import { cx } from "./cx";

export type { BarcodeDrawing } from "./barcodeImage";

const BAR_HEIGHT = 60;

/** The bars of `value` as an SVG data address, or null when Code 128 cannot encode it. */
export function code128Image(value: string, drawing: BarcodeDrawing = {}, doc: Document = document): string | null {
  return drawBarcodeImage("CODE128", value, BAR_HEIGHT, drawing, doc);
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
