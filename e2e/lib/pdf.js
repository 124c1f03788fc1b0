// Printouts made by the host under automation: it writes each print job as a
// PDF into $VESKAR_PRINT_DIR instead of showing the print dialog.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync, mkdtempSync, readdirSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { screenshotDir } from "./session.js";

export const printDir = process.env.VESKAR_PRINT_DIR;

export function pdfs() {
  if (!printDir || !existsSync(printDir)) return [];
  return readdirSync(printDir).filter((name) => /^print-\d+\.pdf$/.test(name));
}

/** Waits for a PDF that was not among `before`. */
export async function nextPdf(before, timeoutMs = 20000) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const fresh = pdfs().filter((name) => !before.includes(name));
    if (fresh.length > 0) return path.join(printDir, fresh[0]);
    if (Date.now() > deadline) throw new Error(`no new PDF in ${printDir}`);
    await new Promise((r) => setTimeout(r, 200));
  }
}

/** Page count and the first page's size in millimetres, from pdfinfo. */
export function pdfPages(file) {
  const info = execFileSync("pdfinfo", [file], { encoding: "utf8" });
  const size = /Page size:\s+([\d.]+) x ([\d.]+) pts/.exec(info);
  const pages = /Pages:\s+(\d+)/.exec(info);
  assert.ok(size && pages, info);
  const mm = (pts) => (Number(pts) * 25.4) / 72;
  return { pages: Number(pages[1]), widthMm: mm(size[1]), heightMm: mm(size[2]) };
}

export const pdfText = (file) => execFileSync("pdftotext", ["-layout", file, "-"], { encoding: "utf8" });

/** The first page as a PNG in the screenshot folder, for a person to look at. */
export function pdfImage(file, name) {
  execFileSync("pdftoppm", ["-png", "-r", "150", "-singlefile", file, path.join(screenshotDir, name)]);
}

/**
 * The barcodes read on each page, as zbarimg names them ("EAN-13:750…",
 * "CODE-128:…"): every page rendered at print resolution, then read.
 */
export function pdfBarcodes(file) {
  const folder = mkdtempSync(path.join(os.tmpdir(), "veskar-pages-"));
  execFileSync("pdftoppm", ["-png", "-r", "300", file, path.join(folder, "page")]);
  return readdirSync(folder)
    .filter((name) => name.endsWith(".png"))
    .sort()
    .map((name) => {
      try {
        return execFileSync("zbarimg", ["--quiet", path.join(folder, name)], { encoding: "utf8", stdio: ["ignore", "pipe", "ignore"] })
          .trim()
          .split("\n");
      } catch {
        // zbarimg ends with status 4 when it finds nothing.
        return [];
      }
    });
}
