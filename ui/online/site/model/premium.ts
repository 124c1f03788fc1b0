// The advanced design block of a theme: its value lists and the five design presets.
import type { ButtonStyle, PresetPalette, SectionKey, SiteFont } from "./catalog";

export const COMPONENT_VARIANTS = {
  header: ["minimal", "centered", "editorial"],
  hero: ["editorial", "split", "campaign", "soft", "bold"],
  collection: ["cards", "editorial", "mosaic"],
  productCard: ["minimal", "fashion", "editorial", "compact"],
  productGrid: ["relaxed", "editorial", "dense"],
  footer: ["minimal", "commerce", "editorial"],
} as const;
export type ComponentSlot = keyof typeof COMPONENT_VARIANTS;
export type Components = { [K in ComponentSlot]?: (typeof COMPONENT_VARIANTS)[K][number] };

export const PRESETS = ["minimal-luxury", "modern-fashion", "streetwear", "soft-boutique", "editorial"] as const;
export type PresetId = (typeof PRESETS)[number];

export const PREMIUM_CHOICES = {
  headingScale: ["compact", "balanced", "dramatic"],
  bodyScale: ["standard", "large"],
  letterSpacing: ["normal", "tight", "wide"],
  maxWidth: ["contained", "wide", "full"],
  density: ["compact", "balanced", "airy"],
  sectionSpacing: ["compact", "balanced", "airy"],
  cardRadius: ["none", "subtle", "rounded"],
  buttonRadius: ["none", "subtle", "rounded", "pill"],
  shadow: ["none", "soft"],
  imageTreatment: ["natural", "monochrome"],
  productRatio: ["portrait", "square", "landscape"],
  headerLayout: ["left", "centered", "compact"],
  heroLayout: ["full-image", "split", "centered", "editorial"],
  heroAlign: ["left", "center", "right"],
  heroHeight: ["compact", "balanced", "tall"],
  overlay: ["medium", "strong"],
} as const;
type Choice<K extends keyof typeof PREMIUM_CHOICES> = (typeof PREMIUM_CHOICES)[K][number];

export const HEADING_WEIGHTS = [400, 600, 800] as const;
export const PRODUCT_COLUMNS = [2, 3, 4] as const;

export interface Premium {
  components?: Components;
  preset?: PresetId;
  bodyFont?: SiteFont;
  surfaceColor?: string;
  mutedColor?: string;
  borderColor?: string;
  buttonColor?: string;
  buttonTextColor?: string;
  headingScale?: Choice<"headingScale">;
  bodyScale?: Choice<"bodyScale">;
  headingWeight?: (typeof HEADING_WEIGHTS)[number];
  letterSpacing?: Choice<"letterSpacing">;
  maxWidth?: Choice<"maxWidth">;
  density?: Choice<"density">;
  sectionSpacing?: Choice<"sectionSpacing">;
  cardRadius?: Choice<"cardRadius">;
  buttonRadius?: Choice<"buttonRadius">;
  shadow?: Choice<"shadow">;
  borders?: boolean;
  stickyHeader?: boolean;
  imageTreatment?: Choice<"imageTreatment">;
  productRatio?: Choice<"productRatio">;
  productColumns?: (typeof PRODUCT_COLUMNS)[number];
  headerLayout?: Choice<"headerLayout">;
  heroLayout?: Choice<"heroLayout">;
  heroAlign?: Choice<"heroAlign">;
  heroHeight?: Choice<"heroHeight">;
  overlay?: Choice<"overlay">;
  focalX?: number;
  focalY?: number;
  mobileFocalX?: number;
  mobileFocalY?: number;
}

export interface PresetSpec {
  name: string;
  palette: PresetPalette;
  displayFont: SiteFont;
  bodyFont: SiteFont;
  hero: [Choice<"heroLayout">, Choice<"heroAlign">, Choice<"heroHeight">];
  header: Choice<"headerLayout">;
  density: Choice<"density">;
  sectionSpacing: Choice<"sectionSpacing">;
  columns: (typeof PRODUCT_COLUMNS)[number];
  ratio: Choice<"productRatio">;
  buttons: ButtonStyle;
  heading: [Choice<"headingScale">, (typeof HEADING_WEIGHTS)[number], Choice<"letterSpacing">];
  cardRadius: Choice<"cardRadius">;
  buttonRadius: Choice<"buttonRadius">;
  components: Required<Components>;
  sectionOrder: readonly SectionKey[];
}

const parts = (
  header: Components["header"],
  hero: Components["hero"],
  collection: Components["collection"],
  productCard: Components["productCard"],
  productGrid: Components["productGrid"],
  footer: Components["footer"],
) => ({ header, hero, collection, productCard, productGrid, footer }) as Required<Components>;

export const PRESET_SPECS: Record<PresetId, PresetSpec> = {
  "minimal-luxury": {
    name: "Minimal Luxury",
    palette: "neutral-luxury",
    displayFont: "Playfair Display",
    bodyFont: "Inter",
    hero: ["full-image", "left", "tall"],
    header: "centered",
    density: "airy",
    sectionSpacing: "airy",
    columns: 3,
    ratio: "portrait",
    buttons: "outline",
    heading: ["dramatic", 400, "normal"],
    cardRadius: "none",
    buttonRadius: "none",
    components: parts("centered", "editorial", "editorial", "minimal", "relaxed", "editorial"),
    sectionOrder: ["hero", "categories", "about", "featured_products", "banners", "contact", "social"],
  },
  "modern-fashion": {
    name: "Modern Fashion",
    palette: "clean-commerce",
    displayFont: "Plus Jakarta Sans",
    bodyFont: "Inter",
    hero: ["split", "left", "balanced"],
    header: "left",
    density: "compact",
    sectionSpacing: "balanced",
    columns: 4,
    ratio: "portrait",
    buttons: "sharp",
    heading: ["balanced", 600, "tight"],
    cardRadius: "none",
    buttonRadius: "none",
    components: parts("minimal", "split", "cards", "fashion", "relaxed", "commerce"),
    sectionOrder: ["hero", "featured_products", "categories", "banners", "about", "contact", "social"],
  },
  streetwear: {
    name: "Streetwear",
    palette: "bold-streetwear",
    displayFont: "Space Grotesk",
    bodyFont: "Inter",
    hero: ["editorial", "left", "tall"],
    header: "compact",
    density: "compact",
    sectionSpacing: "compact",
    columns: 2,
    ratio: "square",
    buttons: "sharp",
    heading: ["dramatic", 800, "tight"],
    cardRadius: "none",
    buttonRadius: "none",
    components: parts("minimal", "bold", "mosaic", "compact", "dense", "commerce"),
    sectionOrder: ["banners", "hero", "featured_products", "about", "categories", "contact", "social"],
  },
  "soft-boutique": {
    name: "Soft Boutique",
    palette: "soft-boutique",
    displayFont: "Lora",
    bodyFont: "Outfit",
    hero: ["centered", "center", "balanced"],
    header: "centered",
    density: "balanced",
    sectionSpacing: "airy",
    columns: 3,
    ratio: "portrait",
    buttons: "solid",
    heading: ["balanced", 400, "normal"],
    cardRadius: "rounded",
    buttonRadius: "pill",
    components: parts("editorial", "soft", "cards", "fashion", "relaxed", "minimal"),
    sectionOrder: ["hero", "about", "categories", "featured_products", "banners", "contact", "social"],
  },
  editorial: {
    name: "Editorial",
    palette: "warm-editorial",
    displayFont: "Playfair Display",
    bodyFont: "Inter",
    hero: ["editorial", "left", "tall"],
    header: "left",
    density: "airy",
    sectionSpacing: "airy",
    columns: 2,
    ratio: "landscape",
    buttons: "outline",
    heading: ["dramatic", 400, "normal"],
    cardRadius: "none",
    buttonRadius: "none",
    components: parts("editorial", "campaign", "editorial", "editorial", "editorial", "editorial"),
    sectionOrder: ["hero", "about", "categories", "banners", "featured_products", "contact", "social"],
  },
};
