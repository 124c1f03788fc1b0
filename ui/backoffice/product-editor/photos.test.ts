import { describe, expect, it } from "vitest";
import { makeMain, photoPickProblem, PHOTO_MAX_BYTES, previewOf } from "./photos";

const file = (type: string, size = 1000) => ({ type, size });

describe("picking photos", () => {
  it.each([
    ["three fine photos", [file("image/jpeg"), file("image/png"), file("image/webp")], 0, null],
    ["exactly 12 MB", [file("image/png", PHOTO_MAX_BYTES)], 0, null],
    [
      "one a byte over 12 MB refuses the whole pick",
      [file("image/png"), file("image/png", PHOTO_MAX_BYTES + 1)],
      0,
      "Usa fotos JPG, PNG o WebP de 12 MB o menos.",
    ],
    ["a GIF refuses the whole pick", [file("image/gif")], 0, "Usa fotos JPG, PNG o WebP de 12 MB o menos."],
    ["13 at once", Array.from({ length: 13 }, () => file("image/png")), 0, "Puedes guardar hasta 12 fotos por producto."],
    [
      "two more over ten kept",
      [file("image/png"), file("image/png"), file("image/png")],
      10,
      "Puedes guardar hasta 12 fotos por producto.",
    ],
    ["up to twelve in all", [file("image/png"), file("image/png")], 10, null],
  ])("%s", (_name, files, current, problem) => {
    expect(photoPickProblem(files, current)).toBe(problem);
  });

  it("making a photo main moves it first and keeps the others' order", () => {
    const photos = ["a", "b", "c"].map((localId) => ({ localId }));
    expect(makeMain(photos, "c").map((photo) => photo.localId)).toEqual(["c", "a", "b"]);
    expect(makeMain(photos, "z").map((photo) => photo.localId)).toEqual(["a", "b", "c"]);
  });

  it("previews a picked photo as a data: URL of its own type and bytes (the window shows no blob: URLs)", async () => {
    const picked = new Blob([new Uint8Array([0x89, 0x50, 0x4e, 0x47])], { type: "image/png" });
    expect(await previewOf(picked)).toBe("data:image/png;base64,iVBORw==");
  });
});
