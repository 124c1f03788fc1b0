// Turning a choice of the catalogue into a theme, and a theme into the design tokens the
// preview (and the published page) are drawn with.
import { type BorderRadius, type ButtonStyle, PRESET_PALETTES, SECTION_KEYS, type SectionKey, SERIF_FONTS, type SiteFont } from "./catalog";
import { readableOn } from "./contrast";
import { COMPONENT_VARIANTS, type ComponentSlot, type Premium, PRESET_SPECS, type PresetId } from "./premium";

export interface ThemeValues {
  primaryColor: string;
  secondaryColor: string;
  backgroundColor: string;
  textColor: string;
  accentColor: string;
  fontFamily: SiteFont;
  borderRadius: BorderRadius;
  buttonStyle: ButtonStyle;
  premium?: Premium | null;
}

export interface SectionEntry {
  key: SectionKey;
  enabled: boolean;
  order: number;
  title?: string;
  subtitle?: string;
}

export const defaultSections = (): SectionEntry[] => SECTION_KEYS.map((key, order) => ({ key, enabled: true, order }));

/** Sections in the given order first (the rest after, as they were), numbered again from 0. */
export function reorderSections<S extends SectionEntry>(sections: readonly S[], order: readonly SectionKey[]): S[] {
  const current = [...sections].sort((a, b) => a.order - b.order);
  const rank = (s: S) => {
    const at = order.indexOf(s.key);
    return at === -1 ? order.length : at;
  };
  return current
    .map((section, index) => ({ section, index }))
    .sort((a, b) => rank(a.section) - rank(b.section) || a.index - b.index)
    .map(({ section }, order) => ({ ...section, order }));
}

/** The preset's palette, fonts, shapes and layout, replacing the theme's. */
export function applyPreset<T extends ThemeValues>(theme: T, preset: PresetId): T {
  const spec = PRESET_SPECS[preset];
  const palette = PRESET_PALETTES[spec.palette];
  const [heroLayout, heroAlign, heroHeight] = spec.hero;
  const [headingScale, headingWeight, letterSpacing] = spec.heading;
  return {
    ...theme,
    primaryColor: palette.primaryColor,
    secondaryColor: palette.secondaryColor,
    backgroundColor: palette.backgroundColor,
    textColor: palette.textColor,
    accentColor: palette.accentColor,
    fontFamily: spec.displayFont,
    buttonStyle: spec.buttons,
    borderRadius: spec.cardRadius,
    premium: {
      components: { ...spec.components },
      bodyFont: spec.bodyFont,
      heroLayout,
      heroAlign,
      heroHeight,
      headerLayout: spec.header,
      density: spec.density,
      sectionSpacing: spec.sectionSpacing,
      productColumns: spec.columns,
      productRatio: spec.ratio,
      headingScale,
      headingWeight,
      letterSpacing,
      cardRadius: spec.cardRadius,
      buttonRadius: spec.buttonRadius,
      preset,
      surfaceColor: palette.surfaceColor,
      maxWidth: "wide",
      bodyScale: "standard",
      borders: false,
      shadow: "none",
      imageTreatment: "natural",
      stickyHeader: true,
      overlay: "strong",
      focalX: 50,
      focalY: 50,
      mobileFocalX: 50,
      mobileFocalY: 50,
    },
  };
}

export type ComponentChoice = { [K in ComponentSlot]: (typeof COMPONENT_VARIANTS)[K][number] | "legacy" };

/** Every design value the page needs, with the defaults of a theme without (or with a partial) premium block. */
export function effectiveDesign(theme: ThemeValues) {
  const p: Premium = theme.premium ?? {};
  const surface = p.surfaceColor ?? theme.backgroundColor;
  const button = p.buttonColor ?? theme.primaryColor;
  const component = <K extends ComponentSlot>(slot: K) => {
    const value = p.components?.[slot];
    return (COMPONENT_VARIANTS[slot] as readonly string[]).includes(value ?? "") ? value : "legacy";
  };
  const focalX = p.focalX ?? 50;
  const focalY = p.focalY ?? 50;
  return {
    bodyFont: p.bodyFont ?? theme.fontFamily,
    surface,
    text: readableOn(theme.textColor, theme.backgroundColor),
    surfaceText: readableOn(theme.textColor, surface),
    muted: readableOn(p.mutedColor ?? theme.secondaryColor, theme.backgroundColor),
    border: p.borderColor ?? theme.secondaryColor,
    button,
    buttonText: readableOn(p.buttonTextColor ?? "#ffffff", button),
    headingScale: p.headingScale ?? "balanced",
    bodyScale: p.bodyScale ?? "standard",
    headingWeight: p.headingWeight ?? 600,
    letterSpacing: p.letterSpacing ?? "normal",
    maxWidth: p.maxWidth ?? "wide",
    density: p.density ?? "balanced",
    sectionSpacing: p.sectionSpacing ?? "balanced",
    cardRadius: p.cardRadius ?? (theme.borderRadius === "pill" ? "rounded" : theme.borderRadius),
    buttonRadius: p.buttonRadius ?? theme.borderRadius,
    shadow: p.shadow ?? "none",
    borders: p.borders ?? false,
    imageTreatment: p.imageTreatment ?? "natural",
    productRatio: p.productRatio ?? "square",
    productColumns: p.productColumns ?? 4,
    headerLayout: p.headerLayout ?? "left",
    stickyHeader: p.stickyHeader ?? true,
    heroLayout: p.heroLayout ?? "full-image",
    heroAlign: p.heroAlign ?? "left",
    heroHeight: p.heroHeight ?? "balanced",
    focal: [focalX, focalY] as const,
    mobileFocal: [p.mobileFocalX ?? focalX, p.mobileFocalY ?? focalY] as const,
    overlay: p.overlay ?? "strong",
    components: {
      header: component("header"),
      hero: component("hero"),
      collection: component("collection"),
      productCard: component("productCard"),
      productGrid: component("productGrid"),
      footer: component("footer"),
    } as ComponentChoice,
  };
}

const RADIUS = { none: "0px", subtle: "4px", rounded: "18px", pill: "999px" } as const;
const MAX_WIDTH = { contained: "1080px", wide: "1320px", full: "1680px" } as const;
const GAP = { compact: "16px", balanced: "24px", airy: "40px" } as const;
const SECTION_SPACE = { compact: "40px", balanced: "72px", airy: "104px" } as const;
const HEADING_SIZE = { compact: "2.8rem", balanced: "4rem", dramatic: "6rem" } as const;
const TRACKING = { normal: "0", tight: "-0.045em", wide: "0.04em" } as const;
const RATIO = { square: "1 / 1", portrait: "3 / 4", landscape: "4 / 3" } as const;
const HERO_HEIGHT = { compact: "380px", balanced: "560px", tall: "720px" } as const;

export const fontStack = (font: SiteFont): string =>
  `"${font}", ${SERIF_FONTS.includes(font) ? "Georgia, serif" : "Arial, ui-sans-serif, system-ui, sans-serif"}`;

/** The style variables of the rendered site. */
export function designTokens(theme: ThemeValues): Record<`--s-${string}`, string> {
  const d = effectiveDesign(theme);
  return {
    "--s-primary": theme.primaryColor,
    "--s-secondary": theme.secondaryColor,
    "--s-accent": theme.accentColor,
    "--s-bg": theme.backgroundColor,
    "--s-text": d.text,
    "--s-surface": d.surface,
    "--s-surface-text": d.surfaceText,
    "--s-muted": d.muted,
    "--s-border": d.border,
    "--s-button": d.button,
    "--s-button-text": d.buttonText,
    "--s-font": fontStack(d.bodyFont),
    "--s-display-font": fontStack(theme.fontFamily),
    "--s-radius": RADIUS[d.cardRadius],
    "--s-btn-radius": RADIUS[d.buttonRadius],
    "--s-max": MAX_WIDTH[d.maxWidth],
    "--s-gap": GAP[d.density],
    "--s-section-space": SECTION_SPACE[d.sectionSpacing],
    "--s-heading-size": HEADING_SIZE[d.headingScale],
    "--s-body-size": d.bodyScale === "large" ? "18px" : "16px",
    "--s-heading-weight": String(d.headingWeight),
    "--s-tracking": TRACKING[d.letterSpacing],
    "--s-product-ratio": RATIO[d.productRatio],
    "--s-columns": String(d.productColumns),
    "--s-tablet-columns": String(Math.min(d.productColumns, 3)),
    "--s-hero-height": HERO_HEIGHT[d.heroHeight],
    "--s-focal": `${d.focal[0]}% ${d.focal[1]}%`,
    "--s-mobile-focal": `${d.mobileFocal[0]}% ${d.mobileFocal[1]}%`,
  };
}
