// Writes the camera frames the barcode tests and the bench read: labels of
// every counter format drawn from the bars JsBarcode encodes, placed on a
// 1280 × 720 scene and turned, blurred, dirtied or tilted with ImageMagick,
// plus frames that hold no code. Usage: node make_frames.mjs <folder>
// The folder gets one PGM per frame and manifest.tsv (file, format, text;
// format and text empty when nothing must be read).
import { execFileSync } from "node:child_process";
import { mkdirSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { join } from "node:path";

const require = createRequire(
  new URL("../../../ui/package.json", import.meta.url),
);
const JsBarcode = require("jsbarcode");

const out = process.argv[2];
if (!out) throw new Error("usage: node make_frames.mjs <folder>");
mkdirSync(out, { recursive: true });

const MODULE_PX = 3;
const QUIET_MODULES = 10;
const BAR_HEIGHT = 110;
const MARGIN = 16;

// [name, JsBarcode format, value printed, text read back, reader's format]
const LABELS = [
  ["ean13", "EAN13", "7501234567893", "7501234567893", "ean_13"],
  ["ean8", "EAN8", "96385074", "96385074", "ean_8"],
  ["upca", "UPC", "036000291452", "036000291452", "upc_a"],
  ["upce", "UPCE", "01234565", "01234565", "upc_e"],
  ["code128", "CODE128", "VESKAR-0042/b", "VESKAR-0042/b", "code_128"],
  ["code39", "CODE39", "VK-2024", "VK-2024", "code_39"],
  ["itf", "ITF", "12345678901231", "12345678901231", "itf"],
];

// The same frame for every run: ImageMagick's noise and plasma follow -seed.
const SCENE = [
  "-size",
  "1280x720",
  "xc:gray58",
  "-seed",
  "7",
  "-attenuate",
  "0.2",
  "+noise",
  "Gaussian",
];

// What each variant does to the label (before it is placed) and to the frame.
const VARIANTS = {
  r0: { label: [], frame: [] },
  r90: { label: ["-rotate", "90"], frame: [] },
  r180: { label: ["-rotate", "180"], frame: [] },
  r270: { label: ["-rotate", "270"], frame: [] },
  blur: { label: [], frame: ["-blur", "0x1.1"] },
  noise: {
    label: [],
    frame: ["-seed", "11", "-attenuate", "0.7", "+noise", "Gaussian"],
  },
  lowcontrast: { label: [], frame: ["+level", "38%,62%"] },
  tilt: { label: ["-rotate", "8"], frame: [] },
  // The far end of the label a sixth shorter than the near end.
  perspective: {
    label: [
      "-virtual-pixel",
      "white",
      "+distort",
      "Perspective",
      "0,0 0,0  %w,0 %w,12  %w,%h %w,%H  0,%h 0,%h",
    ],
    frame: [],
  },
};

function barsOf(value, format) {
  const target = {};
  JsBarcode(target, value, { format, flat: true });
  return target.encodings.map((encoding) => encoding.data).join("");
}

/** A white label with the bars, as a binary PGM. */
function labelPgm(bars) {
  const width = (bars.length + 2 * QUIET_MODULES) * MODULE_PX;
  const height = BAR_HEIGHT + 2 * MARGIN;
  const pixels = Buffer.alloc(width * height, 236);
  for (let y = MARGIN; y < MARGIN + BAR_HEIGHT; y += 1) {
    for (let m = 0; m < bars.length; m += 1) {
      if (bars[m] !== "1") continue;
      const x = (QUIET_MODULES + m) * MODULE_PX;
      pixels.fill(24, y * width + x, y * width + x + MODULE_PX);
    }
  }
  return Buffer.concat([Buffer.from(`P5\n${width} ${height}\n255\n`), pixels]);
}

/** `label` placed at the centre of the scene; nothing placed when null. */
function frame(file, label, variant) {
  const args = [...SCENE];
  if (label) {
    // "%w"/"%h" in a distortion stand for the label's own size, "%H" for its height less 12 pixels.
    const [w, h] = [label.width - 1, label.height - 1];
    const turn = variant.label.map((arg) =>
      arg
        .replaceAll("%w", String(w))
        .replaceAll("%H", String(h - 12))
        .replaceAll("%h", String(h)),
    );
    args.push(
      "(",
      label.file,
      "-background",
      "white",
      ...turn,
      ")",
      "-gravity",
      "center",
      "-compose",
      "over",
      "-composite",
    );
  }
  args.push(
    ...variant.frame,
    "-colorspace",
    "Gray",
    "-depth",
    "8",
    `pgm:${join(out, file)}`,
  );
  execFileSync("convert", args);
}

const manifest = [];
function label(name, format, printed) {
  const bars = barsOf(printed, format);
  const file = join(out, `label-${name}.pgm`);
  writeFileSync(file, labelPgm(bars));
  return {
    file,
    width: (bars.length + 2 * QUIET_MODULES) * MODULE_PX,
    height: BAR_HEIGHT + 2 * MARGIN,
  };
}

for (const [name, format, printed, text, readFormat] of LABELS) {
  const drawn = label(name, format, printed);
  for (const [variantName, variant] of Object.entries(VARIANTS)) {
    const file = `${name}-${variantName}.pgm`;
    frame(file, drawn, variant);
    manifest.push([file, readFormat, text]);
  }
}

// Code 39 spelling lower case with shift pairs is read as the text it means;
// a broken pair (a shift before a digit) is not read at all.
const extended = label("code39-extended", "CODE39", "V+E+S+K+A+R-1");
frame("code39-extended-r0.pgm", extended, VARIANTS.r0);
frame("code39-extended-r90.pgm", extended, VARIANTS.r90);
manifest.push(
  ["code39-extended-r0.pgm", "code_39", "Veskar-1"],
  ["code39-extended-r90.pgm", "code_39", "Veskar-1"],
);
const broken = label("code39-broken", "CODE39", "AB+1");
frame("code39-broken-r0.pgm", broken, VARIANTS.r0);
manifest.push(["code39-broken-r0.pgm", "", ""]);

// Frames without a code: the bare scene, a cloudy one and a checkerboard.
frame("nocode-scene.pgm", null, VARIANTS.r0);
execFileSync("convert", [
  "-size",
  "1280x720",
  "-seed",
  "5",
  "plasma:gray40-gray80",
  "-colorspace",
  "Gray",
  "-depth",
  "8",
  `pgm:${join(out, "nocode-plasma.pgm")}`,
]);
execFileSync("convert", [
  "-size",
  "320x180",
  "pattern:checkerboard",
  "-scale",
  "400%",
  "-seed",
  "3",
  "-attenuate",
  "0.4",
  "+noise",
  "Gaussian",
  "-colorspace",
  "Gray",
  "-depth",
  "8",
  `pgm:${join(out, "nocode-checker.pgm")}`,
]);
manifest.push(
  ["nocode-scene.pgm", "", ""],
  ["nocode-plasma.pgm", "", ""],
  ["nocode-checker.pgm", "", ""],
);

writeFileSync(
  join(out, "manifest.tsv"),
  manifest.map((row) => row.join("\t")).join("\n") + "\n",
);
