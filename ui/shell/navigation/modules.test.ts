import { describe, expect, it } from "vitest";
import { parseBusinessProfile, type BusinessProfile, type BusinessType, type NavigationItem } from "../../core/records/businessProfile";
import { businessProfile } from "../../test/recordFixtures";
import { activeModule, initialNavigation, navigate, navigationLayout, shellModules, type NavigationState } from "./modules";

const PERMISSION: Record<string, string> = {
  pos: "sales.create",
  shop_orders: "shop.orders.manage",
  products: "products.manage",
  inventory: "inventory.view",
  customers: "customers.view",
  cash: "cash.view",
  reports: "reports.view",
  pricing_rules: "pricing_rules.manage",
  promotions: "promotions.view",
  purchases: "purchases.view",
  appointments: "appointments.view",
  labels: "products.manage",
  layaways: "layaway.create",
  gift_cards: "sales.create",
};

function nav(id: string, label = id): NavigationItem {
  return { id, label, featureKey: "pos", requiredPermission: PERMISSION[id] ?? "sales.create", order: 0 };
}

function profile(type: BusinessType, ids: string[], extra: Partial<BusinessProfile> = {}): BusinessProfile {
  return parseBusinessProfile(businessProfile({ profileKey: type, navigation: ids.map((id) => nav(id)), ...extra }));
}

const everyone = [...new Set(Object.values(PERMISSION))];

function modulesFor(
  type: BusinessType,
  ids: string[],
  permissions: string[] = everyone,
  hasReleaseChecker = true,
  extra: Partial<BusinessProfile> = {},
) {
  return shellModules({ profile: profile(type, ids, extra), permissions, hasReleaseChecker });
}

const ids = (entries: { id: string }[]) => entries.map((entry) => entry.id);

describe("module list", () => {
  it.each([
    ["general_retail gets web orders", "general_retail", ["pos"], ["shop.orders.manage", "sales.create"], ["pos", "shop_orders"]],
    ["fashion gets web orders", "fashion", ["pos"], ["shop.orders.manage", "sales.create"], ["pos", "shop_orders"]],
    ["beauty does not", "beauty", ["pos"], ["shop.orders.manage", "sales.create"], ["pos"]],
    ["grocery does not", "grocery", ["pos"], ["shop.orders.manage", "sales.create"], ["pos"]],
    ["not without the permission", "general_retail", ["pos"], ["sales.create"], ["pos"]],
    ["not twice", "general_retail", ["shop_orders", "pos"], ["shop.orders.manage", "sales.create"], ["shop_orders", "pos"]],
    ["permission filter keeps profile order", "grocery", ["cash", "pos", "reports"], ["reports.view", "cash.view"], ["cash", "reports"]],
  ] as const)("%s", (_name, type, navigation, permissions, expected) => {
    expect(ids(modulesFor(type, [...navigation], [...permissions]).list)).toEqual(expected);
  });
});

describe("extra modules", () => {
  it.each([
    [
      "suppliers need purchases, the feature and suppliers.view",
      ["purchases"],
      ["purchases.view", "suppliers.view"],
      ["suppliers"],
      "suppliers",
      true,
    ],
    ["suppliers not without the feature", ["purchases"], ["purchases.view", "suppliers.view"], [], "suppliers", false],
    ["suppliers not without purchases in the list", ["pos"], ["sales.create", "suppliers.view"], ["suppliers"], "suppliers", false],
    ["queries with sales.view and pos", ["pos"], ["sales.create", "sales.view"], [], "queries", true],
    ["queries not with sales.view alone", ["cash"], ["cash.create", "sales.view"], [], "queries", false],
    ["queries with inventory.view and products", ["products"], ["products.manage", "inventory.view"], [], "queries", true],
    ["home with a non-empty list", ["pos"], ["sales.create"], [], "home", true],
    ["no home with an empty list", ["pos"], [], [], "home", false],
    ["help always", ["pos"], [], [], "help", true],
  ] as const)("%s", (_name, navigation, permissions, features, module, expected) => {
    const modules = modulesFor("grocery", [...navigation], [...permissions], false, { enabledFeatures: [...features] });
    expect(ids(modules.extras).includes(module)).toBe(expected);
  });

  it("queries remembers which permissions made it available", () => {
    const modules = modulesFor("grocery", ["pos", "cash"], ["sales.create", "cash.view", "sales.view", "purchases.view"]);
    expect(modules.queryPermissions).toEqual(["sales.view", "cash.view"]);
  });

  it.each([
    ["beauty", true],
    ["grocery", false],
  ] as const)("physical-products for %s: %s", (type, expected) => {
    expect(ids(modulesFor(type, ["products"]).extras).includes("physical-products")).toBe(expected);
  });

  it.each([
    ["a release checker", [], true, true],
    ["business_profile.view", ["business_profile.view"], false, true],
    ["organization.manage", ["organization.manage"], false, true],
    ["neither", ["sales.create"], false, false],
  ] as const)("settings with %s: %s", (_name, permissions, checker, expected) => {
    expect(ids(modulesFor("grocery", ["pos"], [...permissions], checker).extras).includes("settings")).toBe(expected);
  });
});

describe("navigation panel", () => {
  it("service types: daily appointments, products, customers, cash; physical products under Más", () => {
    const modules = modulesFor("barber", ["pos", "products", "customers", "appointments", "reports"]);
    const layout = navigationLayout(modules, "barber");
    expect(ids(layout.daily)).toEqual(["appointments", "products", "customers"]);
    expect(layout.furtherInMore).toBe(true);
    expect(ids(layout.further)).toEqual(["pos", "reports", "physical-products", "queries"]);
  });

  it("direct types list further modules directly, reports, pricing rules and queries first", () => {
    const permissions = [...everyone, "sales.view"];
    const modules = modulesFor("fashion", ["pos", "promotions", "labels", "pricing_rules", "reports", "cash"], permissions);
    const layout = navigationLayout(modules, "fashion");
    expect(ids(layout.daily)).toEqual(["pos", "shop_orders", "cash"]);
    expect(layout.furtherInMore).toBe(false);
    expect(ids(layout.further)).toEqual(["reports", "pricing_rules", "queries", "promotions", "labels"]);
  });

  it("grocery keeps further modules in profile order inside Más", () => {
    const layout = navigationLayout(modulesFor("grocery", ["reports", "pos", "promotions", "pricing_rules"]), "grocery");
    expect(layout.furtherInMore).toBe(true);
    expect(ids(layout.further)).toEqual(["reports", "promotions", "pricing_rules"]);
  });

  it.each([
    ["reports", "grocery", "Estadísticas"],
    ["inventory", "grocery", "Stock"],
    ["inventory", "dental", "Movimientos de inventario"],
    ["pricing_rules", "grocery", "Mayoreo y precios"],
    ["customers", "dental", "Pacientes"],
  ] as const)("%s reads %s for %s", (id, type, label) => {
    const modules = shellModules({ profile: profile(type, []), permissions: everyone, hasReleaseChecker: false });
    modules.list.push(nav(id, id === "customers" ? "Pacientes" : id));
    const layout = navigationLayout(modules, type);
    expect([...layout.daily, ...layout.further].find((entry) => entry.id === id)?.label).toBe(label);
  });

  it("leaves out modules it has no screen for, but keeps them available", () => {
    const modules = modulesFor("grocery", ["pos", "gift_cards"]);
    const layout = navigationLayout(modules, "grocery");
    expect(ids(layout.further)).not.toContain("gift_cards");
    expect(activeModule("gift_cards", modules)).toBe("gift_cards");
  });

  it("home and secondary entries", () => {
    const empty = navigationLayout(modulesFor("grocery", ["pos"], []), "grocery");
    expect(empty.home).toBeNull();
    expect(empty.secondary).toEqual([
      { id: "settings", label: "Configuración" },
      { id: "help", label: "Ayuda" },
    ]);
    expect(navigationLayout(modulesFor("grocery", ["pos"]), "grocery").home).toEqual({ id: "home", label: "Inicio" });
  });
});

describe("active module", () => {
  it.each([
    ["first choice with modules", null, ["pos"], everyone, true, "home"],
    ["first choice without modules opens settings", null, ["pos"], [], true, "settings"],
    ["help when nothing else", null, ["pos"], [], false, "help"],
    ["chosen while available", "cash", ["pos", "cash"], everyone, true, "cash"],
    ["chosen module gone after a profile change", "cash", ["pos"], everyone, true, "home"],
  ] as const)("%s", (_name, chosen, navigation, permissions, checker, expected) => {
    expect(activeModule(chosen, modulesFor("grocery", [...navigation], [...permissions], checker))).toBe(expected);
  });
});

describe("onNavigate", () => {
  const modules = modulesFor("grocery", ["pos", "products", "cash"]);
  const context = { locked: false, modules, permissions: everyone };
  const start: NavigationState = { ...initialNavigation, drawerOpen: true };

  it.each([
    ["an available module", "cash", { chosen: "cash", drawerOpen: false }],
    ["an unavailable module is ignored", "reports", { chosen: null, drawerOpen: true }],
    ["products:new opens the create form", "products:new", { chosen: "products", createProduct: true, drawerOpen: false }],
    ["pos is remembered as opened", "pos", { chosen: "pos", saleOpened: true }],
  ] as const)("%s", (_name, target, expected) => {
    expect(navigate(start, target, context)).toMatchObject(expected);
  });

  it("products:new without products.manage does nothing", () => {
    const next = navigate(start, "products:new", { ...context, permissions: ["sales.create", "cash.view"] });
    expect(next).toBe(start);
  });

  it("a later navigation drops the create-form request", () => {
    const creating = navigate(start, "products:new", context);
    expect(navigate(creating, "cash", context).createProduct).toBe(false);
  });

  it("counts each navigation as a fresh entry, the screen on view included", () => {
    const once = navigate(start, "cash", context);
    expect(navigate(once, "cash", context).entry).toBe(once.entry + 1);
    expect(navigate(once, "reports", context).entry).toBe(once.entry);
  });

  it("does nothing while locked", () => {
    expect(navigate(start, "cash", { ...context, locked: true })).toBe(start);
    expect(navigate(start, "pos", { ...context, locked: true }).saleOpened).toBe(false);
  });
});
