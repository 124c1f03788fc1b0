// The editable copy of the site draft: built from the service's settings, turned back into a
// draft for saving, publishing and previews, and checked before publishing.
import { normalizeWebAddress, webAddressFromName } from "../../../core/records/webAddress";
import { FAMILY_SPECS, familyOf, type SitePalette, type SiteFamily, templateOf } from "../model/catalog";
import { defaultSections, type SectionEntry, type ThemeValues } from "../model/design";
import type { SiteDraftInput, SiteSettings } from "../model/draft";
import type { SocialNetwork } from "../model/links";

export interface SiteForm extends ThemeValues {
  businessPublicName: string;
  slug: string;
  enabled: boolean;
  template: SiteFamily;
  palette: SitePalette;
  logoUrl: string;
  heroTitle: string;
  heroSubtitle: string;
  heroImageUrl: string;
  primaryCtaText: string;
  primaryCtaDestination: string;
  secondaryCtaText: string;
  secondaryCtaDestination: string;
  aboutTitle: string;
  aboutText: string;
  contactEmail: string;
  contactPhone: string;
  contactAddress: string;
  socialLinks: Partial<Record<SocialNetwork, string>>;
  footerText: string;
  sections: SectionEntry[];
}

export interface MediaKeys {
  logoUrl: string | null;
  heroImageUrl: string | null;
}

const familyLook = (family: SiteFamily) => {
  const spec = FAMILY_SPECS[family];
  return { ...spec.colors, fontFamily: spec.fontFamily, borderRadius: spec.borderRadius, buttonStyle: spec.buttonStyle };
};

export function initialForm(): SiteForm {
  return {
    businessPublicName: "",
    slug: "",
    enabled: true,
    template: "retail-catalog",
    palette: "custom",
    ...familyLook("retail-catalog"),
    premium: null,
    logoUrl: "",
    heroTitle: "",
    heroSubtitle: "",
    heroImageUrl: "",
    primaryCtaText: "Ver productos",
    primaryCtaDestination: "shop",
    secondaryCtaText: "Reservar",
    secondaryCtaDestination: "book",
    aboutTitle: "Sobre nosotros",
    aboutText: "",
    contactEmail: "",
    contactPhone: "",
    contactAddress: "",
    socialLinks: {},
    footerText: "",
    sections: defaultSections(),
  };
}

const textOr = (value: unknown, fallback: string): string => (typeof value === "string" ? value : fallback);

/** The form for the loaded settings; what the stored draft lacks comes from its family and the defaults. */
export function formFromSettings(settings: SiteSettings, now = new Date()): SiteForm {
  const draft = settings.draftConfig ?? {};
  const family = familyOf(draft.templateFamily || draft.template ? draft : { template: settings.template ?? "modern" });
  const theme: Partial<SiteDraftInput["theme"]> = draft.theme ?? {};
  const content: Partial<SiteDraftInput["content"]> = draft.content ?? {};
  const look = familyLook(family);
  const name = settings.businessPublicName || textOr(draft.businessPublicName, "");
  const base = initialForm();
  return {
    ...base,
    businessPublicName: name,
    slug: settings.slug || textOr(draft.slug, ""),
    enabled: draft.enabled ?? (settings.publishedVersion === 0 ? true : settings.enabled),
    template: family,
    palette: draft.palette ?? "custom",
    primaryColor: theme.primaryColor ?? look.primaryColor,
    secondaryColor: theme.secondaryColor ?? look.secondaryColor,
    backgroundColor: theme.backgroundColor ?? look.backgroundColor,
    textColor: theme.textColor ?? look.textColor,
    accentColor: theme.accentColor ?? look.accentColor,
    fontFamily: theme.fontFamily ?? look.fontFamily,
    borderRadius: theme.borderRadius ?? look.borderRadius,
    buttonStyle: theme.buttonStyle ?? look.buttonStyle,
    premium: (theme.premium as ThemeValues["premium"]) ?? null,
    logoUrl: theme.logoUrl ?? "",
    heroTitle: textOr(content.heroTitle, name ? `Bienvenidos a ${name}` : ""),
    heroSubtitle: textOr(content.heroSubtitle, "Encuentra lo que buscas con la mejor atención y calidad garantizada."),
    heroImageUrl: content.heroImageUrl ?? "",
    primaryCtaText: textOr(content.primaryCtaText, base.primaryCtaText),
    primaryCtaDestination: textOr(content.primaryCtaDestination, base.primaryCtaDestination),
    secondaryCtaText: textOr(content.secondaryCtaText, base.secondaryCtaText),
    secondaryCtaDestination: textOr(content.secondaryCtaDestination, base.secondaryCtaDestination),
    aboutTitle: textOr(content.aboutTitle, base.aboutTitle),
    aboutText: textOr(content.aboutText, ""),
    contactEmail: content.contactEmail ?? "",
    contactPhone: content.contactPhone ?? "",
    contactAddress: content.contactAddress ?? "",
    socialLinks: { ...(content.socialLinks ?? {}) },
    footerText: textOr(content.footerText, name ? `© ${now.getFullYear()} ${name}. Todos los derechos reservados.` : ""),
    sections: draft.sections && draft.sections.length > 0 ? draft.sections.map((s) => ({ ...s })) : defaultSections(),
  };
}

/** An image of the form as the draft keeps it: nothing, this session's upload key, or the text as it stands. */
const mediaOf = (value: string, key: string | null): string | null => (value === "" ? null : (key ?? value));
const orNull = (value: string): string | null => (value.trim() === "" ? null : value.trim());

export function draftFromForm(form: SiteForm, settings: SiteSettings | null, mediaKeys: MediaKeys): SiteDraftInput {
  const stored = settings?.draftConfig ?? {};
  return {
    enabled: form.enabled,
    businessPublicName: form.businessPublicName.trim(),
    slug: normalizeWebAddress(form.slug),
    template: templateOf(form.template),
    templateFamily: form.template,
    palette: form.palette,
    theme: {
      ...(form.premium ? { premium: form.premium } : {}),
      logoUrl: mediaOf(form.logoUrl, mediaKeys.logoUrl),
      faviconUrl: stored.theme?.faviconUrl ?? null,
      primaryColor: form.primaryColor,
      secondaryColor: form.secondaryColor,
      backgroundColor: form.backgroundColor,
      textColor: form.textColor,
      accentColor: form.accentColor,
      fontFamily: form.fontFamily,
      borderRadius: form.borderRadius,
      buttonStyle: form.buttonStyle,
    } as SiteDraftInput["theme"],
    content: {
      heroTitle: form.heroTitle,
      heroSubtitle: form.heroSubtitle,
      heroImageUrl: mediaOf(form.heroImageUrl, mediaKeys.heroImageUrl),
      primaryCtaText: form.primaryCtaText,
      primaryCtaDestination: form.primaryCtaDestination,
      secondaryCtaText: form.secondaryCtaText,
      secondaryCtaDestination: form.secondaryCtaDestination,
      aboutTitle: form.aboutTitle,
      aboutText: form.aboutText,
      contactEmail: orNull(form.contactEmail),
      contactPhone: orNull(form.contactPhone),
      contactAddress: orNull(form.contactAddress),
      footerText: form.footerText,
      socialLinks: Object.fromEntries(Object.entries(form.socialLinks).filter(([, v]) => v && v.trim() !== "")),
    },
    sections: form.sections,
    featuredVariantIds: stored.featuredVariantIds ?? [],
    featuredCategoryIds: stored.featuredCategoryIds ?? [],
    featuredServiceVariantIds: stored.featuredServiceVariantIds ?? [],
  };
}

/** What still keeps the site from going live, in the order the owner reads it. */
export function missingForPublish(form: SiteForm): string[] {
  const missing: string[] = [];
  if (form.businessPublicName.trim() === "") missing.push("Nombre de la tienda");
  const slug = form.slug.trim();
  if (slug === "") missing.push("Dirección de la página");
  else if (!/^[a-z0-9]+(?:-[a-z0-9]+)*$/.test(slug)) missing.push("Dirección de la página: usa letras minúsculas, números y guiones");
  const email = form.contactEmail.trim();
  if (email !== "" && !/^[^\s@]+@[^\s@]+\.[^\s@]+$/.test(email)) missing.push("Correo de contacto válido");
  return missing;
}

export const publishRefusal = (missing: string[]): string => `No podemos publicar todavía. Falta: ${missing.join(", ")}.`;

/** Whether the site already has an address of its own (then the name no longer proposes one). */
export const hasSavedSlug = (settings: SiteSettings | null): boolean => Boolean(settings?.slug) || Boolean(settings?.draftConfig?.slug);

/** A change of the public name proposes the address while the owner has none and has not typed one. */
export function withAutomaticSlug(form: SiteForm, changes: Partial<SiteForm>, settings: SiteSettings | null): Partial<SiteForm> {
  if (changes.businessPublicName === undefined || "slug" in changes || hasSavedSlug(settings)) return changes;
  const previous = webAddressFromName(form.businessPublicName);
  if (form.slug !== "" && form.slug !== previous) return changes;
  return { ...changes, slug: webAddressFromName(changes.businessPublicName) };
}
