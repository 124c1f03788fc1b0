// The web address (slug) rule shared by the online shop and the public site:
// "Pedro Guzmán" becomes "pedro-guzman".

/** The longest address the service keeps. */
export const WEB_ADDRESS_MAX_LENGTH = 120;

const VALID_ADDRESS = /^[a-z0-9]+(?:-[a-z0-9]+)*$/;

/** NFKD without combining marks, lower case, white space to "-", only a–z, 0–9 and single inner hyphens. */
export const normalizeWebAddress = (text: string): string =>
  text
    .normalize("NFKD")
    .replace(/[\u0300-\u036f]/g, "")
    .toLowerCase()
    .replace(/\s+/g, "-")
    .replace(/[^a-z0-9-]/g, "")
    .replace(/-+/g, "-")
    .replace(/^-+|-+$/g, "");

/** The address proposed from a name while the owner has not typed one: cut to the limit, no trailing "-". */
export const webAddressFromName = (name: string): string => normalizeWebAddress(name).slice(0, WEB_ADDRESS_MAX_LENGTH).replace(/-+$/, "");

export const isValidWebAddress = (address: string): boolean => address.length <= WEB_ADDRESS_MAX_LENGTH && VALID_ADDRESS.test(address);
