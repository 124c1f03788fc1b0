// The sRGB relative luminance and contrast ratio of WCAG 2, and the readable fallback colour.

const channel = (byte: number): number => {
  const c = byte / 255;
  return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
};

/** Relative luminance of a `#RRGGBB` colour. */
export function luminance(hex: string): number {
  const value = Number.parseInt(hex.slice(1, 7), 16);
  const r = channel((value >> 16) & 0xff);
  const g = channel((value >> 8) & 0xff);
  const b = channel(value & 0xff);
  return 0.2126 * r + 0.7152 * g + 0.0722 * b;
}

export function contrastRatio(a: string, b: string): number {
  const [lighter, darker] = [luminance(a), luminance(b)].sort((x, y) => y - x) as [number, number];
  return (lighter + 0.05) / (darker + 0.05);
}

export const AA_CONTRAST = 4.5;
export const CONTRAST_MESSAGE = "Estos colores necesitan contraste AA (4.5:1). Elige otra combinación.";

/** The colour itself when it reads on the background, else whichever of near-black and white reads better. */
export function readableOn(color: string, background: string): string {
  if (contrastRatio(color, background) >= AA_CONTRAST) return color;
  return contrastRatio("#171717", background) >= contrastRatio("#ffffff", background) ? "#171717" : "#ffffff";
}
