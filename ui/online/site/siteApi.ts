// The reads and writes of the site editor, with the replies read into the editor's records.
import type { ShellApiClient } from "../../core/modules/contract";
import type { SiteBanner, SiteSettings } from "./model/draft";

export type SiteApiClient = Pick<
  ShellApiClient,
  | "getPublicSiteSettings"
  | "listPublicSiteBanners"
  | "getPublicSitePreview"
  | "savePublicSiteDraft"
  | "publishPublicSite"
  | "uploadOrganizationLogo"
  | "uploadPublicSiteMedia"
  | "createPublicSiteBanner"
  | "updatePublicSiteBanner"
  | "deletePublicSiteBanner"
  | "getShopConfiguration"
>;

const isObject = (value: unknown): value is Record<string, unknown> => typeof value === "object" && value !== null;
const text = (value: unknown): string | null => (typeof value === "string" ? value : null);

export function readSettings(value: unknown): SiteSettings {
  if (!isObject(value)) throw new Error("No se pudo cargar la configuración de tu sitio web.");
  const keys = isObject(value.draftMediaKeys) ? value.draftMediaKeys : {};
  return {
    slug: text(value.slug),
    businessPublicName: text(value.businessPublicName),
    enabled: value.enabled !== false,
    template: text(value.template),
    previewToken: text(value.previewToken),
    draftConfig: isObject(value.draftConfig) ? (value.draftConfig as SiteSettings["draftConfig"]) : null,
    draftMediaKeys: { logoUrl: text(keys.logoUrl), heroImageUrl: text(keys.heroImageUrl) },
    publishedVersion: typeof value.publishedVersion === "number" ? value.publishedVersion : 0,
    publishedAt: text(value.publishedAt),
    publishedConfig: isObject(value.publishedConfig) ? (value.publishedConfig as SiteSettings["publishedConfig"]) : null,
  };
}

export function readBanner(value: unknown): SiteBanner {
  const b = isObject(value) ? value : {};
  return {
    id: text(b.id) ?? "",
    promotionId: text(b.promotionId),
    title: text(b.title) ?? "",
    shortDescription: text(b.shortDescription),
    imageUrl: text(b.imageUrl),
    ctaLabel: text(b.ctaLabel),
    ctaDestination: text(b.ctaDestination),
    isActive: b.isActive === true,
    startsAt: text(b.startsAt),
    endsAt: text(b.endsAt),
    sortOrder: typeof b.sortOrder === "number" ? b.sortOrder : 0,
  };
}

export interface PreviewCatalog {
  currency: string;
  products: { name: string; price: string; imageUrl: string | null }[];
  collections: string[];
  services: { name: string; price: string; durationMinutes: number }[];
}

export function readCatalog(value: unknown): PreviewCatalog {
  const c = isObject(value) ? value : {};
  const list = (v: unknown): Record<string, unknown>[] => (Array.isArray(v) ? v.filter(isObject) : []);
  return {
    currency: text(c.currency) ?? "MXN",
    products: list(c.products).map((p) => ({ name: text(p.name) ?? "", price: text(p.price) ?? "0", imageUrl: text(p.imageUrl) })),
    collections: Array.isArray(c.collections) ? c.collections.filter((n): n is string => typeof n === "string") : [],
    services: list(c.services).map((s) => ({
      name: text(s.name) ?? "",
      price: text(s.price) ?? "0",
      durationMinutes: typeof s.durationMinutes === "number" ? s.durationMinutes : 0,
    })),
  };
}

export interface ShopState {
  hasShop: boolean;
  publicSiteActive: boolean | null;
  issues: string[];
}

/** The shop's state for the status line; an unknown shop reads as none. */
export function readShop(value: unknown): ShopState {
  const c = isObject(value) ? value : {};
  return {
    hasShop: c.hasShop === true,
    publicSiteActive: typeof c.publicSiteActive === "boolean" ? c.publicSiteActive : null,
    issues: Array.isArray(c.issues) ? c.issues.filter((i): i is string => typeof i === "string") : [],
  };
}

/** The uploaded image's storage key and address. */
export function readUpload(value: unknown): { key: string | null; url: string } {
  const u = isObject(value) ? value : {};
  return { key: text(u.key), url: text(u.url) ?? "" };
}
