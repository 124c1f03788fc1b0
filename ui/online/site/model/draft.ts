// The site draft and the promotional banner as the service stores them, with their rules.
import { z } from "zod";
import { normalizeWebAddress, WEB_ADDRESS_MAX_LENGTH } from "../../../core/records/webAddress";
import { BORDER_RADII, BUTTON_STYLES, FAMILIES, FONTS, LEGACY_TEMPLATES, SECTION_KEYS, SITE_PALETTES } from "./catalog";
import { AA_CONTRAST, CONTRAST_MESSAGE, contrastRatio } from "./contrast";
import {
  DESTINATION_MESSAGE,
  isMediaReference,
  isSafeDestination,
  isValidSocialLink,
  MEDIA_MESSAGE,
  normalizeSocialLink,
  socialLinkMessage,
  type SocialNetwork,
} from "./links";
import { COMPONENT_VARIANTS, HEADING_WEIGHTS, PREMIUM_CHOICES, PRESETS, PRODUCT_COLUMNS } from "./premium";

const hex = z.string().regex(/^#[0-9A-Fa-f]{6}$/, "Usa formato hexadecimal: #RRGGBB.");
const text = (max: number) => z.string().max(max, `Usa como máximo ${max} caracteres.`);
const media = z.string().refine(isMediaReference, MEDIA_MESSAGE).nullable().optional();
const destination = text(2048).refine((value) => value === "" || isSafeDestination(value), DESTINATION_MESSAGE);
const percent = z.number().int().min(0).max(100);
const oneOf = <const T extends readonly [string, ...string[]]>(values: T) => z.enum(values);
const numberOf = <const T extends readonly number[]>(values: T) =>
  z.number().refine((value): value is T[number] => values.includes(value), "Elige uno de los valores ofrecidos.");

const components = z.strictObject({
  header: oneOf(COMPONENT_VARIANTS.header).optional(),
  hero: oneOf(COMPONENT_VARIANTS.hero).optional(),
  collection: oneOf(COMPONENT_VARIANTS.collection).optional(),
  productCard: oneOf(COMPONENT_VARIANTS.productCard).optional(),
  productGrid: oneOf(COMPONENT_VARIANTS.productGrid).optional(),
  footer: oneOf(COMPONENT_VARIANTS.footer).optional(),
});

const choice = <K extends keyof typeof PREMIUM_CHOICES>(key: K) => z.enum(PREMIUM_CHOICES[key]).optional();

export const SitePremium = z.strictObject({
  components: components.optional(),
  preset: oneOf(PRESETS).optional(),
  bodyFont: oneOf(FONTS).optional(),
  surfaceColor: hex.optional(),
  mutedColor: hex.optional(),
  borderColor: hex.optional(),
  buttonColor: hex.optional(),
  buttonTextColor: hex.optional(),
  headingWeight: numberOf(HEADING_WEIGHTS).optional(),
  productColumns: numberOf(PRODUCT_COLUMNS).optional(),
  borders: z.boolean().optional(),
  stickyHeader: z.boolean().optional(),
  focalX: percent.optional(),
  focalY: percent.optional(),
  mobileFocalX: percent.optional(),
  mobileFocalY: percent.optional(),
  headingScale: choice("headingScale"),
  bodyScale: choice("bodyScale"),
  letterSpacing: choice("letterSpacing"),
  maxWidth: choice("maxWidth"),
  density: choice("density"),
  sectionSpacing: choice("sectionSpacing"),
  cardRadius: choice("cardRadius"),
  buttonRadius: choice("buttonRadius"),
  shadow: choice("shadow"),
  imageTreatment: choice("imageTreatment"),
  productRatio: choice("productRatio"),
  headerLayout: choice("headerLayout"),
  heroLayout: choice("heroLayout"),
  heroAlign: choice("heroAlign"),
  heroHeight: choice("heroHeight"),
  overlay: choice("overlay"),
});

const HEX_FORM = /^#[0-9A-Fa-f]{6}$/;

export const SiteTheme = z
  .strictObject({
    primaryColor: hex,
    secondaryColor: hex,
    backgroundColor: hex,
    textColor: hex,
    accentColor: hex,
    fontFamily: oneOf(FONTS),
    borderRadius: oneOf(BORDER_RADII),
    buttonStyle: oneOf(BUTTON_STYLES),
    logoUrl: media,
    faviconUrl: media,
    premium: SitePremium.optional(),
  })
  .superRefine((theme, ctx) => {
    const p = theme.premium;
    if (!p) return;
    // Colours already refused for their form are not compared.
    const pairs: [string | undefined, string, (string | number)[]][] = [
      [theme.textColor, theme.backgroundColor, ["textColor"]],
      [theme.textColor, p.surfaceColor ?? theme.backgroundColor, ["premium", "surfaceColor"]],
      [p.mutedColor ?? theme.textColor, theme.backgroundColor, ["premium", "mutedColor"]],
      [p.buttonTextColor, p.buttonColor ?? theme.primaryColor, ["premium", "buttonTextColor"]],
    ];
    for (const [fore, back, path] of pairs) {
      if (fore === undefined || !HEX_FORM.test(fore) || !HEX_FORM.test(back)) continue;
      if (contrastRatio(fore, back) < AA_CONTRAST) ctx.addIssue({ code: "custom", message: CONTRAST_MESSAGE, path });
    }
  });

const social = (network: SocialNetwork) =>
  z
    .string()
    .transform((value) => normalizeSocialLink(network, value))
    .refine((value) => value === "" || isValidSocialLink(network, value), socialLinkMessage(network))
    .optional();

const socialLinks = z.strictObject({
  instagram: social("instagram"),
  facebook: social("facebook"),
  whatsapp: social("whatsapp"),
  x: social("x"),
  tiktok: social("tiktok"),
  website: social("website"),
});

export const SiteContent = z.strictObject({
  heroTitle: z.string().trim().max(200, "Usa como máximo 200 caracteres."),
  heroSubtitle: text(400),
  heroImageUrl: media,
  primaryCtaText: text(80),
  primaryCtaDestination: destination,
  secondaryCtaText: text(80),
  secondaryCtaDestination: destination,
  aboutTitle: text(200),
  aboutText: text(4000),
  contactEmail: z.email("Escribe un correo electrónico válido.").max(254).nullable(),
  contactPhone: text(40).nullable(),
  contactAddress: text(400).nullable(),
  footerText: text(400),
  socialLinks,
});

export const SiteSection = z.strictObject({
  key: oneOf(SECTION_KEYS),
  enabled: z.boolean(),
  order: z.number().int().min(0).max(99),
  title: text(200).optional(),
  subtitle: text(400).optional(),
});
export type SiteSection = z.infer<typeof SiteSection>;

export const SiteSections = z
  .array(SiteSection)
  .min(1, "Incluye al menos una sección.")
  .max(20, "Incluye como máximo 20 secciones.")
  .superRefine((sections, ctx) => {
    if (new Set(sections.map((s) => s.key)).size !== sections.length)
      ctx.addIssue({ code: "custom", message: "Cada sección debe aparecer una sola vez." });
    if (new Set(sections.map((s) => s.order)).size !== sections.length)
      ctx.addIssue({ code: "custom", message: "Cada sección necesita una posición distinta." });
  });

const slug = z
  .string()
  .max(240, "Usa como máximo 240 caracteres.")
  .transform(normalizeWebAddress)
  .refine(
    (value) => value.length <= WEB_ADDRESS_MAX_LENGTH && /^(?:[a-z0-9]+(?:-[a-z0-9]+)*)?$/.test(value),
    "Escribe un nombre con letras o números.",
  );

const ids = (max: number) => z.array(z.string()).max(max, `Elige como máximo ${max}.`);

export const SiteDraft = z.strictObject({
  enabled: z.boolean().optional(),
  businessPublicName: z.string().trim().max(160, "Usa como máximo 160 caracteres."),
  slug,
  template: oneOf(LEGACY_TEMPLATES),
  templateFamily: oneOf(FAMILIES).optional(),
  palette: oneOf(SITE_PALETTES).optional(),
  theme: SiteTheme,
  content: SiteContent,
  sections: SiteSections,
  featuredVariantIds: ids(50),
  featuredCategoryIds: ids(20),
  featuredServiceVariantIds: ids(20),
});
export type SiteDraftInput = z.input<typeof SiteDraft>;
export type SiteDraft = z.output<typeof SiteDraft>;

/** A draft that may go live: it also needs a name and an address. */
export const PublishableDraft = SiteDraft.superRefine((draft, ctx) => {
  if (draft.businessPublicName === "")
    ctx.addIssue({ code: "custom", message: "Escribe el nombre de la tienda.", path: ["businessPublicName"] });
  if (draft.slug === "") ctx.addIssue({ code: "custom", message: "Escribe la dirección de la página.", path: ["slug"] });
});

const timestamp = z.iso.datetime({ offset: true, message: "Usa una fecha y hora válidas." });

export const SiteBannerInput = z
  .strictObject({
    promotionId: z.uuid().nullable().optional(),
    title: z.string().trim().min(1, "Escribe el título del anuncio.").max(200, "Usa como máximo 200 caracteres."),
    shortDescription: text(600).nullable(),
    imageUrl: media,
    ctaLabel: text(80).nullable(),
    ctaDestination: destination.nullable().optional(),
    isActive: z.boolean(),
    startsAt: timestamp.nullable().optional(),
    endsAt: timestamp.nullable().optional(),
    sortOrder: z.number().int().min(0).max(9999),
  })
  .superRefine((banner, ctx) => {
    if (banner.startsAt && banner.endsAt && Date.parse(banner.startsAt) >= Date.parse(banner.endsAt))
      ctx.addIssue({ code: "custom", message: "La fecha de fin debe ser posterior al inicio.", path: ["endsAt"] });
  });
export type SiteBannerInput = z.input<typeof SiteBannerInput>;

export interface SiteBanner {
  id: string;
  promotionId?: string | null;
  title: string;
  shortDescription: string | null;
  imageUrl?: string | null;
  ctaLabel: string | null;
  ctaDestination?: string | null;
  isActive: boolean;
  startsAt?: string | null;
  endsAt?: string | null;
  sortOrder: number;
}

/** The site settings as the service answers them; the stored draft may be incomplete. */
export interface SiteSettings {
  slug: string | null;
  businessPublicName: string | null;
  enabled: boolean;
  template: string | null;
  previewToken: string | null;
  draftConfig: Partial<SiteDraftInput> | null;
  draftMediaKeys: { logoUrl: string | null; heroImageUrl: string | null } | null;
  publishedVersion: number;
  publishedAt: string | null;
  publishedConfig: Partial<SiteDraftInput> | null;
  publicSiteActive?: boolean;
  hasShop?: boolean;
  shopIssues?: string[];
}
