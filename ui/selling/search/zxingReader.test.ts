import JsBarcode from "jsbarcode";
import { rgbaToLuminance } from "./frameGrab";
import { createZxingReader } from "./zxingReader";

const MODULE_PX = 3;
const QUIET_PX = 40;
const HEIGHT = 60;

/** The bars JsBarcode encodes for a value ("1" black module, "0" white), without drawing. */
function barsOf(value: string, format: string): string {
  const target: { encodings?: Array<{ data: string }> } = {};
  JsBarcode(target, value, { format });
  return (target.encodings ?? []).map((encoding) => encoding.data).join("");
}

/** A grey-scale picture of the bars: white quiet zones, every module a few pixels wide. */
function luminanceOf(bars: string): { pixels: Uint8ClampedArray; width: number; height: number } {
  const width = QUIET_PX * 2 + bars.length * MODULE_PX;
  const pixels = new Uint8ClampedArray(width * HEIGHT).fill(255);
  for (let y = 0; y < HEIGHT; y += 1) {
    for (let m = 0; m < bars.length; m += 1) {
      if (bars[m] !== "1") continue;
      pixels.fill(0, y * width + QUIET_PX + m * MODULE_PX, y * width + QUIET_PX + (m + 1) * MODULE_PX);
    }
  }
  return { pixels, width, height: HEIGHT };
}

describe("the camera's plain-JavaScript barcode reader", () => {
  const read = createZxingReader();

  it.each([
    ["EAN13", "7501234567893"],
    ["CODE128", "VESKAR-0042/b"],
  ])("reads back a generated %s label exactly", (format, value) => {
    const { pixels, width, height } = luminanceOf(barsOf(value, format));
    expect(read(pixels, width, height)).toEqual([value]);
  });

  it("finds nothing in a blank frame instead of failing", () => {
    expect(read(new Uint8ClampedArray(200 * 40).fill(255), 200, 40)).toEqual([]);
  });

  it("reads a frame that came from a canvas as RGBA", () => {
    const { pixels, width, height } = luminanceOf(barsOf("7501234567893", "EAN13"));
    const rgba = new Uint8ClampedArray(width * height * 4);
    pixels.forEach((value, index) => rgba.set([value, value, value, 255], index * 4));
    expect(read(rgbaToLuminance(rgba, width, height), width, height)).toEqual(["7501234567893"]);
  });
});
