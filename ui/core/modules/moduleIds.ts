// The module identifiers the shell can open and the settings tabs other
// areas may fill. Plain constants: the contract, the shell and the features
// all read them.

/** Module identifiers the shell has a place (and an icon) for. */
export const KNOWN_MODULES = [
  "home",
  "pos",
  "shop_orders",
  "products",
  "physical-products",
  "promotions",
  "pricing_rules",
  "inventory",
  "customers",
  "labels",
  "purchases",
  "suppliers",
  "cash",
  "appointments",
  "layaways",
  "reports",
  "settings",
  "queries",
  "help",
] as const;
export type KnownModule = (typeof KNOWN_MODULES)[number];

export function isKnownModule(id: string): id is KnownModule {
  return (KNOWN_MODULES as readonly string[]).includes(id);
}

export const SETTINGS_TAB_IDS = ["business", "hardware", "fiscal", "site", "shop", "collections", "integrations", "about"] as const;
export type SettingsTabId = (typeof SETTINGS_TAB_IDS)[number];
