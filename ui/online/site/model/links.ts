// Links the owner types: social profiles (normalised to their public address) and the
// destinations of buttons and banners (offered keys, paths inside the site, or web addresses).

export const SOCIAL_NETWORKS = ["instagram", "facebook", "whatsapp", "x", "tiktok", "website"] as const;
export type SocialNetwork = (typeof SOCIAL_NETWORKS)[number];

export const SOCIAL_LABELS: Record<SocialNetwork, string> = {
  instagram: "Instagram",
  facebook: "Facebook",
  tiktok: "TikTok",
  whatsapp: "WhatsApp",
  x: "X",
  website: "Página web",
};

const WHATSAPP_SHORT = "https://wa.me";
const PROFILE_PREFIX: Partial<Record<SocialNetwork, string>> = {
  instagram: "https://www.instagram.com/",
  facebook: "https://www.facebook.com/",
  tiktok: "https://www.tiktok.com/@",
  x: "https://x.com/",
};

function whatsappNumber(text: string): string {
  const short = /^(?:https?:\/\/)?(?:www\.)?wa\.me\/([^/?#]*)/i.exec(text);
  if (short) return short[1] ?? "";
  const send = /^(?:https?:\/\/)?(?:api\.|web\.|www\.)?whatsapp\.com\/send\/?\?(.*)$/i.exec(text);
  if (send) return new URLSearchParams(send[1] ?? "").get("phone") ?? "";
  return text;
}

/** The public address of a social entry; text that cannot be read as one is kept as typed. */
export function normalizeSocialLink(network: SocialNetwork, raw: string): string {
  const text = raw.trim();
  if (text === "") return "";
  if (network === "whatsapp") {
    const number = whatsappNumber(text);
    const digits = number.replace(/\D/g, "");
    if (/^[\d\s+().-]+$/.test(number) && digits.length >= 8 && digits.length <= 15) return `${WHATSAPP_SHORT}/${digits}`;
    return text;
  }
  if (/^https?:\/\//i.test(text)) return text;
  const handle = text.replace(/^@/, "");
  const prefix = PROFILE_PREFIX[network];
  if (prefix && /^[A-Za-z0-9._-]+$/.test(handle)) return prefix + handle;
  return text;
}

// A host name or a bracketed IPv6 address, an optional short port, and nothing that could
// break out of an attribute or a URL.
const WEB_URL = /^https?:\/\/(?:[A-Za-z0-9](?:[A-Za-z0-9.-]*[A-Za-z0-9])?|\[[0-9A-Fa-f:.]+\])(?::\d{1,5})?(?:[/?#][^\s\\<>"']*)?$/i;

export const isWebUrl = (text: string): boolean => WEB_URL.test(text);

export function isValidSocialLink(network: SocialNetwork, link: string): boolean {
  if (network === "whatsapp") return /^https:\/\/wa\.me\/\d{8,15}$/.test(link);
  return isWebUrl(link);
}

export const socialLinkMessage = (network: SocialNetwork): string =>
  network === "whatsapp"
    ? "Escribe un número de WhatsApp con código de país o un enlace de wa.me."
    : `Escribe un enlace público válido de ${SOCIAL_LABELS[network]} (http:// o https://).`;

export const DESTINATION_KEYS = ["shop", "book", "about", "contact"] as const;
export type DestinationKey = (typeof DESTINATION_KEYS)[number];
export const DESTINATION_LABELS: Record<DestinationKey, string> = {
  shop: "Catálogo de la Tienda",
  book: "Reservación de Citas",
  about: "Sección Sobre nosotros",
  contact: "Datos de Contacto",
};

// A path inside the site: one leading "/", never "//" (another host) nor a backslash.
const RELATIVE_PATH = /^\/(?![/\\])[^\s\\<>"']*$/;

/**
 * Where a button or a banner may lead: an offered key, a path inside the site or an
 * http(s) address. Schemes such as javascript: or data: would run in the visitor's page.
 */
export const isSafeDestination = (text: string): boolean =>
  DESTINATION_KEYS.includes(text as DestinationKey) || RELATIVE_PATH.test(text) || isWebUrl(text);

export const DESTINATION_MESSAGE =
  "Elige una opción de la lista, una ruta que empiece con / o una dirección que empiece con http:// o https://.";

/** Media fields: a web address or a storage key of this business's uploads. */
const STORAGE_KEY = /^organizations\/[0-9A-Za-z-]{36}\/(?!.*\.\.)[A-Za-z0-9._/-]+$/;
export const isMediaReference = (text: string): boolean => text.length <= 2048 && (isWebUrl(text) || STORAGE_KEY.test(text));
export const MEDIA_MESSAGE = "Debe ser una URL válida o una clave de almacenamiento válida.";
