// The design catalogue the site editor offers: families, legacy templates, palettes,
// presets, fonts, component variants and the section list.

export const FONTS = [
  "Inter",
  "Playfair Display",
  "Plus Jakarta Sans",
  "Cinzel",
  "Space Grotesk",
  "Merriweather",
  "Outfit",
  "Lora",
] as const;
export type SiteFont = (typeof FONTS)[number];

export const BORDER_RADII = ["none", "subtle", "rounded", "pill"] as const;
export type BorderRadius = (typeof BORDER_RADII)[number];
export const BUTTON_STYLES = ["solid", "outline", "soft", "sharp"] as const;
export type ButtonStyle = (typeof BUTTON_STYLES)[number];

export const LEGACY_TEMPLATES = ["modern", "boutique", "elegance", "clinical", "professional", "cafe"] as const;
export type LegacyTemplate = (typeof LEGACY_TEMPLATES)[number];

export const FAMILIES = [
  "fashion-editorial",
  "fashion-minimal",
  "retail-catalog",
  "beauty-booking",
  "clinic-services",
  "services-booking",
  "menu-catalog",
] as const;
export type SiteFamily = (typeof FAMILIES)[number];

export const SITE_PALETTES = ["custom", "light", "dark", "warm"] as const;
export type SitePalette = (typeof SITE_PALETTES)[number];

export const SECTION_KEYS = [
  "hero",
  "banners",
  "featured_products",
  "categories",
  "services",
  "booking",
  "about",
  "location",
  "hours",
  "contact",
  "social",
] as const;
export type SectionKey = (typeof SECTION_KEYS)[number];

export const SECTION_TEXTS: Record<SectionKey, { name: string; description: string }> = {
  hero: { name: "Portada principal", description: "Título, bienvenida, imagen principal y botones de acción" },
  banners: { name: "Anuncios y promociones", description: "Banners visuales con ofertas o avisos temporales" },
  featured_products: { name: "Productos destacados", description: "Vitrina de artículos principales de tu tienda" },
  categories: { name: "Categorías del catálogo", description: "Accesos directos para explorar por tipo de producto" },
  services: { name: "Servicios ofrecidos", description: "Lista de servicios con precio y duración aproximada" },
  booking: { name: "Reservaciones de citas", description: "Módulo directo para que tus clientes agenden en línea" },
  about: { name: "Sobre nosotros", description: "La historia, visión y propuesta de valor de tu negocio" },
  location: { name: "Ubicación en mapa", description: "Dirección física y datos para que te visiten" },
  hours: { name: "Horarios de atención", description: "Días y horas en que tu negocio está abierto" },
  contact: { name: "Datos de contacto", description: "Teléfono, WhatsApp y correo para comunicarse contigo" },
  social: { name: "Redes sociales", description: "Enlaces directos a tus perfiles de redes" },
};

export interface ThemeColors {
  primaryColor: string;
  secondaryColor: string;
  backgroundColor: string;
  textColor: string;
  accentColor: string;
}

export interface FamilySpec {
  name: string;
  tag: string;
  description: string;
  suits: string;
  colors: ThemeColors;
  fontFamily: SiteFont;
  borderRadius: BorderRadius;
  buttonStyle: ButtonStyle;
  sectionOrder: readonly SectionKey[];
}

const colors = (primaryColor: string, secondaryColor: string, backgroundColor: string, textColor: string, accentColor: string) => ({
  primaryColor,
  secondaryColor,
  backgroundColor,
  textColor,
  accentColor,
});

const FASHION_COLORS = colors("#1c1917", "#44403c", "#fafaf9", "#1c1917", "#d97706");

export const FAMILY_SPECS: Record<SiteFamily, FamilySpec> = {
  "retail-catalog": {
    name: "Catálogo de tienda",
    tag: "Contemporánea",
    description: "Búsqueda protagonista, categorías visibles y catálogo denso con precios claros.",
    suits: "Tiendas en general, tecnología y moda urbana.",
    colors: colors("#0891b2", "#0e7490", "#f8fafc", "#0f172a", "#06b6d4"),
    fontFamily: "Plus Jakarta Sans",
    borderRadius: "rounded",
    buttonStyle: "solid",
    sectionOrder: ["hero", "categories", "banners", "featured_products", "about", "location", "contact", "social"],
  },
  "fashion-editorial": {
    name: "Moda editorial",
    tag: "Editorial",
    description: "Imágenes grandes, tipografía de revista y colecciones con historia.",
    suits: "Boutiques, diseño de autor y marcas de moda.",
    colors: FASHION_COLORS,
    fontFamily: "Playfair Display",
    borderRadius: "subtle",
    buttonStyle: "outline",
    sectionOrder: ["hero", "banners", "categories", "featured_products", "about", "contact", "social"],
  },
  "fashion-minimal": {
    name: "Moda minimalista",
    tag: "Editorial",
    description: "Producto al frente, mucho aire y una paleta sobria.",
    suits: "Tiendas de ropa, calzado y accesorios.",
    colors: FASHION_COLORS,
    fontFamily: "Playfair Display",
    borderRadius: "subtle",
    buttonStyle: "outline",
    sectionOrder: ["hero", "featured_products", "categories", "about", "banners", "contact", "social"],
  },
  "beauty-booking": {
    name: "Belleza y reservas",
    tag: "Modo oscuro",
    description: "Servicios con precio y duración, reservación directa y ambiente elegante.",
    suits: "Salones de belleza, spas y estéticas.",
    colors: colors("#7c3aed", "#4c1d95", "#0f0a1e", "#f5f3ff", "#c084fc"),
    fontFamily: "Cinzel",
    borderRadius: "pill",
    buttonStyle: "soft",
    sectionOrder: ["hero", "services", "booking", "about", "featured_products", "banners", "location", "contact", "social"],
  },
  "clinic-services": {
    name: "Clínica y servicios",
    tag: "Salud y confianza",
    description: "Información clara, horarios visibles y citas en pocos pasos.",
    suits: "Consultorios, clínicas dentales y de salud.",
    colors: colors("#0369a1", "#0284c7", "#f0f9ff", "#0c4a6e", "#38bdf8"),
    fontFamily: "Inter",
    borderRadius: "subtle",
    buttonStyle: "solid",
    sectionOrder: ["hero", "about", "services", "booking", "location", "hours", "contact", "featured_products", "social"],
  },
  "services-booking": {
    name: "Servicios y citas",
    tag: "Corporativa",
    description: "Servicios primero, agenda en línea y un tono profesional.",
    suits: "Barberías, despachos y servicios profesionales.",
    colors: colors("#1e3a5f", "#243b55", "#f9fafb", "#111827", "#3b82f6"),
    fontFamily: "Lora",
    borderRadius: "none",
    buttonStyle: "sharp",
    sectionOrder: ["services", "hero", "booking", "about", "location", "hours", "contact", "featured_products", "social"],
  },
  "menu-catalog": {
    name: "Menú / catálogo",
    tag: "Cálida",
    description: "Menú por categorías, fotos apetitosas y horarios a la vista.",
    suits: "Cafeterías, restaurantes y panaderías.",
    colors: colors("#7c2d12", "#9a3412", "#fef3e2", "#3f1c0a", "#ea580c"),
    fontFamily: "Space Grotesk",
    borderRadius: "rounded",
    buttonStyle: "soft",
    sectionOrder: ["hero", "categories", "featured_products", "about", "location", "hours", "contact", "social"],
  },
};

export const SHOP_FAMILIES: readonly SiteFamily[] = ["retail-catalog", "fashion-editorial", "fashion-minimal"];
export const isShopFamily = (family: SiteFamily): boolean => SHOP_FAMILIES.includes(family);

const TEMPLATE_FAMILY: Record<LegacyTemplate, SiteFamily> = {
  modern: "retail-catalog",
  boutique: "fashion-minimal",
  elegance: "beauty-booking",
  clinical: "clinic-services",
  professional: "services-booking",
  cafe: "menu-catalog",
};

const FAMILY_TEMPLATE: Record<SiteFamily, LegacyTemplate> = {
  "retail-catalog": "modern",
  "fashion-minimal": "boutique",
  "fashion-editorial": "boutique",
  "beauty-booking": "elegance",
  "clinic-services": "clinical",
  "services-booking": "professional",
  "menu-catalog": "cafe",
};

export const isFamily = (value: unknown): value is SiteFamily => FAMILIES.includes(value as SiteFamily);
const isTemplate = (value: unknown): value is LegacyTemplate => LEGACY_TEMPLATES.includes(value as LegacyTemplate);

/** The family a stored draft reads as: its family, else its template's, else the catalogue family. */
export function familyOf(draft: { templateFamily?: unknown; template?: unknown } | null | undefined): SiteFamily {
  if (isFamily(draft?.templateFamily)) return draft.templateFamily;
  if (isTemplate(draft?.template)) return TEMPLATE_FAMILY[draft.template];
  return "retail-catalog";
}

export const templateOf = (family: SiteFamily): LegacyTemplate => FAMILY_TEMPLATE[family] ?? "modern";

export interface PaletteSpec extends ThemeColors {
  name: string;
  surfaceColor: string;
}

export const PRESET_PALETTES = {
  "neutral-luxury": { name: "Neutral Luxury", ...colors("#25221e", "#61574b", "#faf9f6", "#25221e", "#8b6139"), surfaceColor: "#f0ede6" },
  "warm-editorial": { name: "Warm Editorial", ...colors("#592e27", "#6d5143", "#f4eee5", "#332c26", "#965039"), surfaceColor: "#e8ded0" },
  "dark-fashion": { name: "Dark Fashion", ...colors("#f2f2ed", "#c2c2b9", "#161616", "#fafafa", "#d9ee65"), surfaceColor: "#242424" },
  "soft-boutique": { name: "Soft Boutique", ...colors("#793f50", "#73535b", "#fff8f6", "#473438", "#945467"), surfaceColor: "#f4e6e5" },
  "bold-streetwear": { name: "Bold Streetwear", ...colors("#dcf263", "#ddddcc", "#181818", "#ffffff", "#dcf263"), surfaceColor: "#292929" },
  "clean-commerce": { name: "Clean Commerce", ...colors("#171717", "#515151", "#ffffff", "#171717", "#2548a4"), surfaceColor: "#f3f3f3" },
} satisfies Record<string, PaletteSpec>;
export type PresetPalette = keyof typeof PRESET_PALETTES;

export const TYPE_PAIRS = [
  { name: "Editorial", display: "Playfair Display", body: "Inter" },
  { name: "Moderna", display: "Plus Jakarta Sans", body: "Inter" },
  { name: "Boutique", display: "Lora", body: "Outfit" },
  { name: "Urbana", display: "Space Grotesk", body: "Inter" },
] as const satisfies readonly { name: string; display: SiteFont; body: SiteFont }[];

/** Fonts drawn with a serif fallback; the others fall back to the system sans. */
export const SERIF_FONTS: readonly SiteFont[] = ["Playfair Display", "Lora", "Cinzel", "Merriweather"];
