// Which modules exist for this organization and user, how the navigation
// panel groups them, and which module is open. Pure functions over the
// business profile and the membership's permission keys.
import { isDirectNavigationType, isServiceType } from "../../core/modules/businessTypes";
import type { ModuleEntry, ShellModules } from "../../core/modules/contract";
import { isKnownModule } from "../../core/modules/moduleIds";
import type { BusinessProfile, BusinessType, NavigationItem } from "../../core/records/businessProfile";

const WEB_ORDERS: NavigationItem = {
  id: "shop_orders",
  label: "Pedidos web",
  requiredPermission: "shop.orders.manage",
  featureKey: "shop",
  order: 1,
};

// Each read permission of the queries screen, with the modules that make it count.
const QUERY_SOURCES: readonly { permission: string; modules: readonly string[] }[] = [
  { permission: "sales.view", modules: ["pos"] },
  { permission: "purchases.view", modules: ["purchases"] },
  { permission: "inventory.view", modules: ["products", "inventory"] },
  { permission: "cash.view", modules: ["cash"] },
];

const SETTINGS_PERMISSIONS = [
  "business_profile.view",
  "business_profile.manage",
  "hardware.view",
  "hardware.manage",
  "fiscal.view",
  "fiscal.manage",
  "public_site.manage",
  "shop.manage",
  "organization.manage",
];

/** The module list: the profile's navigation (plus web orders for direct-navigation types) the user may use. */
export function moduleList(profile: BusinessProfile, permissions: readonly string[]): NavigationItem[] {
  const granted = new Set(permissions);
  const items = [...profile.navigation];
  if (isDirectNavigationType(profile.profileKey) && !items.some((item) => item.id === "shop_orders")) {
    items.push(WEB_ORDERS);
  }
  return items.filter((item) => granted.has(item.requiredPermission));
}

export interface ShellModuleInputs {
  profile: BusinessProfile;
  permissions: readonly string[];
  /** A release checker is given (always on the desktop). */
  hasReleaseChecker: boolean;
}

export function shellModules({ profile, permissions, hasReleaseChecker }: ShellModuleInputs): ShellModules {
  const granted = new Set(permissions);
  const list = moduleList(profile, permissions);
  const inList = (id: string) => list.some((item) => item.id === id);
  const extras: ModuleEntry[] = [];

  if (inList("purchases") && profile.enabledFeatures.includes("suppliers") && granted.has("suppliers.view")) {
    extras.push({ id: "suppliers", label: "Proveedores" });
  }
  const queryPermissions = QUERY_SOURCES.filter((source) => granted.has(source.permission) && source.modules.some(inList)).map(
    (source) => source.permission,
  );
  if (queryPermissions.length > 0) extras.push({ id: "queries", label: "Consultas" });
  if (isServiceType(profile.profileKey) && inList("products")) {
    extras.push({ id: "physical-products", label: "Productos" });
  }
  if (hasReleaseChecker || SETTINGS_PERMISSIONS.some((key) => granted.has(key))) {
    extras.push({ id: "settings", label: "Configuración" });
  }
  if (list.length > 0) extras.push({ id: "home", label: "Inicio" });
  extras.push({ id: "help", label: "Ayuda" });

  return { list, extras, queryPermissions };
}

export function isModuleAvailable(modules: ShellModules, id: string): boolean {
  return modules.list.some((item) => item.id === id) || modules.extras.some((extra) => extra.id === id);
}

/** The label a module shows in the panel. */
export function moduleLabel(id: string, profileLabel: string, type: BusinessType): string {
  switch (id) {
    case "reports":
      return "Estadísticas";
    case "inventory":
      return isServiceType(type) ? "Movimientos de inventario" : "Stock";
    case "pricing_rules":
      return "Mayoreo y precios";
    default:
      return profileLabel;
  }
}

const SERVICE_DAILY = ["appointments", "products", "customers", "cash"];
const RETAIL_DAILY = ["pos", "shop_orders", "products", "inventory", "customers", "cash"];
const DIRECT_FIRST = ["reports", "pricing_rules", "queries"];
// Shown in their own places of the panel, never among the further modules.
const OWN_PLACE = new Set(["home", "settings", "help"]);

export interface NavigationLayout {
  /** "Inicio", when the module list is not empty. */
  home: ModuleEntry | null;
  daily: ModuleEntry[];
  further: ModuleEntry[];
  /** Further modules sit in the collapsible group "Más" (all but the direct-navigation types). */
  furtherInMore: boolean;
  secondary: ModuleEntry[];
}

export function navigationLayout(modules: ShellModules, type: BusinessType): NavigationLayout {
  const extra = (id: string) => modules.extras.find((entry) => entry.id === id) ?? null;
  const entry = (item: NavigationItem): ModuleEntry => ({ id: item.id, label: moduleLabel(item.id, item.label, type) });
  const shown = (item: ModuleEntry) => isKnownModule(item.id);
  const dailySet = isServiceType(type) ? SERVICE_DAILY : RETAIL_DAILY;

  const daily = dailySet
    .map((id) => modules.list.find((item) => item.id === id))
    .filter((item): item is NavigationItem => item !== undefined)
    .map(entry)
    .filter(shown);

  let further: ModuleEntry[] = modules.list.filter((item) => !dailySet.includes(item.id) && !OWN_PLACE.has(item.id)).map(entry);
  for (const id of ["physical-products", "suppliers", "queries"]) {
    const found = extra(id);
    if (found) further.push(found);
  }
  further = further.filter(shown).filter((item, index, all) => all.findIndex((other) => other.id === item.id) === index);

  const direct = isDirectNavigationType(type);
  if (direct) {
    const rank = (id: string) => {
      const at = DIRECT_FIRST.indexOf(id);
      return at === -1 ? DIRECT_FIRST.length : at;
    };
    further = further
      .map((item, index) => ({ item, index }))
      .sort((a, b) => rank(a.item.id) - rank(b.item.id) || a.index - b.index)
      .map(({ item }) => item);
  }

  const secondary: ModuleEntry[] = [];
  const settings = extra("settings");
  if (settings) secondary.push(settings);
  secondary.push({ id: "help", label: "Ayuda" });

  return { home: extra("home"), daily, further, furtherInMore: !direct, secondary };
}

/** The module shown: the chosen one while available, else home, settings or help. */
export function activeModule(chosen: string | null, modules: ShellModules): string {
  if (chosen !== null && isModuleAvailable(modules, chosen)) return chosen;
  if (modules.list.length > 0) return "home";
  if (isModuleAvailable(modules, "settings")) return "settings";
  return "help";
}

// ---- navigation state -------------------------------------------------------

export interface NavigationState {
  /** The module the user chose last (null: none yet). */
  chosen: string | null;
  /** The catalog opens on its create form. */
  createProduct: boolean;
  /** The sale screen was opened once and stays alive. */
  saleOpened: boolean;
  drawerOpen: boolean;
  /** Counts the navigations made; see `ModuleScreenContext.entry`. */
  entry: number;
}

export const initialNavigation: NavigationState = { chosen: null, createProduct: false, saleOpened: false, drawerOpen: false, entry: 0 };

export interface NavigateContext {
  locked: boolean;
  modules: ShellModules;
  permissions: readonly string[];
}

/** `onNavigate` (target): a module identifier or `products:new`. */
export function navigate(state: NavigationState, target: string, context: NavigateContext): NavigationState {
  if (context.locked) return state;
  let next = state;
  if (target === "pos" && !state.saleOpened) next = { ...next, saleOpened: true };
  if (
    target === "products:new" &&
    context.modules.list.some((item) => item.id === "products") &&
    context.permissions.includes("products.manage")
  ) {
    return { ...next, chosen: "products", createProduct: true, drawerOpen: false, entry: state.entry + 1 };
  }
  if (isModuleAvailable(context.modules, target)) {
    return { ...next, chosen: target, createProduct: false, drawerOpen: false, entry: state.entry + 1 };
  }
  return next;
}

export type NavigationAction =
  { type: "navigate"; target: string; context: NavigateContext } | { type: "drawer"; open: boolean } | { type: "createHandled" };

export function navigationReducer(state: NavigationState, action: NavigationAction): NavigationState {
  switch (action.type) {
    case "navigate":
      return navigate(state, action.target, action.context);
    case "drawer":
      return state.drawerOpen === action.open ? state : { ...state, drawerOpen: action.open };
    case "createHandled":
      return state.createProduct ? { ...state, createProduct: false } : state;
  }
}
