// Pure rules of "Tienda en línea": the form filled from the service's configuration, the
// address that follows the public name until typed by hand, the checks that gate saving,
// the shop's link and the settings sent.
import { isValidWebAddress, normalizeWebAddress, webAddressFromName, WEB_ADDRESS_MAX_LENGTH } from "../../core/records/webAddress";
import type { ShopConfiguration, ShopSettings } from "../../core/records/storefront";

export const PUBLIC_NAME_MAX = 160;
export const PHONE_MAX = 40;
export { WEB_ADDRESS_MAX_LENGTH };

export interface ShopForm {
  enabled: boolean;
  publicName: string;
  slug: string;
  branchId: string;
  priceListId: string;
  phone: string;
  pickupEnabled: boolean;
  deliveryEnabled: boolean;
  /** The owner typed the address (or the saved shop has one): the name no longer proposes it. */
  addressTyped: boolean;
}

export const DEFAULT_SETTINGS: ShopSettings = {
  enabled: false,
  publicName: "",
  slug: "",
  branchId: "",
  priceListId: "",
  email: null,
  phone: null,
  pickupEnabled: true,
  deliveryEnabled: false,
  paymentProvider: "none",
};

export function formFromConfiguration(config: ShopConfiguration): ShopForm {
  const s = config.settings ?? DEFAULT_SETTINGS;
  return {
    enabled: s.enabled,
    publicName: s.publicName,
    slug: s.slug,
    branchId: s.branchId,
    priceListId: s.priceListId,
    phone: s.phone ?? "",
    pickupEnabled: s.pickupEnabled,
    deliveryEnabled: s.deliveryEnabled,
    addressTyped: s.slug !== "",
  };
}

/** A new public name; the address follows it while it was not typed by hand. */
export const withPublicName = (form: ShopForm, publicName: string): ShopForm => ({
  ...form,
  publicName,
  slug: form.addressTyped ? form.slug : webAddressFromName(publicName),
});

/** Typing in the address field: kept as typed until the field is left. */
export const withTypedAddress = (form: ShopForm, slug: string): ShopForm => ({ ...form, slug, addressTyped: true });

/** Leaving the address field shows its normal form. */
export const withAddressLeft = (form: ShopForm): ShopForm => ({ ...form, slug: normalizeWebAddress(form.slug) });

export const SHOP_CHECKS = {
  disabled: "Tienda desactivada.",
  noBranch: "Sucursal sin asignar.",
  branchGone: "La sucursal asignada está inactiva o no está disponible.",
  noPriceList: "Lista de precios sin asignar.",
  priceListGone: "La lista de precios asignada está inactiva o no está disponible.",
  noName: "Nombre público sin asignar.",
  noAddress: "Dirección web sin asignar: escribe un nombre con letras o números.",
} as const;

/** The checks listed under "Revisa la configuración", in their order. */
export function shopChecks(form: ShopForm, config: Pick<ShopConfiguration, "branches" | "priceLists">): string[] {
  const checks: string[] = [];
  if (!form.enabled) checks.push(SHOP_CHECKS.disabled);
  if (form.branchId === "") checks.push(SHOP_CHECKS.noBranch);
  else if (!config.branches.some((b) => b.id === form.branchId)) checks.push(SHOP_CHECKS.branchGone);
  if (form.priceListId === "") checks.push(SHOP_CHECKS.noPriceList);
  else if (!config.priceLists.some((p) => p.id === form.priceListId)) checks.push(SHOP_CHECKS.priceListGone);
  if (form.publicName.trim() === "") checks.push(SHOP_CHECKS.noName);
  if (!isValidWebAddress(normalizeWebAddress(form.slug))) checks.push(SHOP_CHECKS.noAddress);
  return checks;
}

/** Saving is allowed when nothing but "Tienda desactivada." is listed. */
export const canSaveShop = (checks: readonly string[]): boolean => checks.every((check) => check === SHOP_CHECKS.disabled);

/** The settings sent: the normalised address, an empty phone as null, the rest as kept. */
export function settingsToSave(form: ShopForm, saved: ShopSettings | null): ShopSettings {
  const base = saved ?? DEFAULT_SETTINGS;
  const phone = form.phone.trim();
  return {
    ...base,
    enabled: form.enabled,
    publicName: form.publicName.trim(),
    slug: normalizeWebAddress(form.slug),
    branchId: form.branchId,
    priceListId: form.priceListId,
    phone: phone === "" ? null : phone,
    pickupEnabled: form.pickupEnabled,
    deliveryEnabled: form.deliveryEnabled,
  };
}

export const shopLink = (siteUrl: string, slug: string): string => `${siteUrl}/shop/${normalizeWebAddress(slug)}`;

/** An enabled saved shop whose address would change breaks the links already shared. */
export const addressChangeBreaksLinks = (form: ShopForm, saved: ShopSettings | null): boolean =>
  saved !== null && saved.enabled && normalizeWebAddress(form.slug) !== saved.slug;

/** Selector choices, with the saved one that is no longer offered kept under `missingLabel`. */
export function choicesWithSaved(choices: readonly { id: string; name: string }[], current: string, missingLabel: string) {
  const options = choices.map((c) => ({ value: c.id, label: c.name }));
  if (current !== "" && !choices.some((c) => c.id === current)) options.unshift({ value: current, label: missingLabel });
  return options;
}
