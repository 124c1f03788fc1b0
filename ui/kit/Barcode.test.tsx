import { describe, expect, it } from "vitest";
import { code128Image } from "./Barcode";

describe("Code 128 image", () => {
  it("draws the bars as an SVG picture with white background and no text under them", () => {
    const source = code128Image("CLI-0001");
    expect(source).toMatch(/^data:image\/svg\+xml/);
    const svg = decodeURIComponent(source!.split(",")[1]!);
    expect(svg).toContain("#ffffff");
    expect(svg).toContain("#000000");
    expect(svg).not.toContain("<text");
  });

  it.each([[""], ["ñandú"]])("%j cannot be encoded and draws nothing", (value) => {
    expect(code128Image(value)).toBeNull();
  });
});
