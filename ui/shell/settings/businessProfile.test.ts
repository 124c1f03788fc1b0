import { describe, expect, it } from "vitest";
import { parseBusinessProfile, type BusinessProfile, type ProfilePreset, type Terminology } from "../../core/records/businessProfile";
import { businessProfile } from "../../test/recordFixtures";
import { displayFeature, editorFromProfile, profileEditorReducer, profileSaveInput, type ProfileEditorState } from "./businessProfile";
import { openSettingsTab, visibleSettingsTabs } from "./settingsTabs";

const WORDS: Terminology = {
  customerSingular: "Cliente",
  customerPlural: "Clientes",
  serviceSingular: "Servicio",
  servicePlural: "Servicios",
  saleSingular: "Venta",
  salePlural: "Ventas",
  appointmentPlural: "Citas",
  providerSingular: "Profesional",
};

const grocery: ProfilePreset = {
  key: "grocery",
  version: 1,
  label: "Abarrotes",
  description: "Venta rápida.",
  recommendedFeatures: ["pos", "products", "customers", "cash", "loyalty"],
  terminology: WORDS,
};
const barber: ProfilePreset = {
  key: "barber",
  version: 1,
  label: "Barbería",
  description: "Citas y caja.",
  recommendedFeatures: ["pos", "products", "customers", "cash", "appointments", "loyalty"],
  terminology: { ...WORDS, providerSingular: "Barbero", customerSingular: "Cliente" },
};

function profile(overrides: Partial<BusinessProfile> = {}): BusinessProfile {
  return parseBusinessProfile(
    businessProfile({ profileKey: "grocery", enabledFeatures: grocery.recommendedFeatures, presets: [grocery, barber], ...overrides }),
  );
}

const run = (state: ProfileEditorState, ...actions: Parameters<typeof profileEditorReducer>[1][]) =>
  actions.reduce(profileEditorReducer, state);

describe("business profile editor", () => {
  it("changing grocery to barber keeps a switched-off feature off and a changed customer word", () => {
    const start = editorFromProfile(profile());
    const edited = run(
      start,
      { type: "toggle", featureKey: "loyalty" },
      { type: "word", key: "customerSingular", value: "Socio" },
      { type: "businessType", preset: barber },
    );
    expect(edited.profileKey).toBe("barber");
    expect(edited.enabled).not.toContain("loyalty");
    expect(edited.enabled).toContain("appointments");
    expect(edited.terminology.customerSingular).toBe("Socio");
    expect(edited.terminology.providerSingular).toBe("Barbero");
    expect(edited.status?.text).toBe("Revisa las funciones recomendadas para este giro. Guarda para aplicar los cambios.");
  });

  it("applies stored overrides on a type change: enabled ones added, disabled ones removed", () => {
    const start = editorFromProfile(
      profile({
        overrides: [
          { featureKey: "labels", enabled: true, order: 5 },
          { featureKey: "appointments", enabled: false, order: null },
        ],
      }),
    );
    const changed = run(start, { type: "businessType", preset: barber });
    expect(changed.enabled).toContain("labels");
    expect(changed.enabled).not.toContain("appointments");
  });

  it.each([
    ["a new override has no order", [], { featureKey: "loyalty", enabled: false, order: null }],
    [
      "an override keeps its order",
      [{ featureKey: "loyalty" as const, enabled: true, order: 7 }],
      { featureKey: "loyalty", enabled: false, order: 7 },
    ],
  ])("toggling: %s", (_name, overrides, expected) => {
    const toggled = run(editorFromProfile(profile({ overrides })), { type: "toggle", featureKey: "loyalty" });
    expect(toggled.overrides).toEqual([expected]);
  });

  it("toggling twice records the latest value once", () => {
    const state = run(editorFromProfile(profile()), { type: "toggle", featureKey: "labels" }, { type: "toggle", featureKey: "labels" });
    expect(state.overrides).toEqual([{ featureKey: "labels", enabled: false, order: null }]);
    expect(state.enabled).not.toContain("labels");
  });

  it("reset then save sends empty overrides and terminology overrides", () => {
    const start = editorFromProfile(
      profile({ overrides: [{ featureKey: "labels", enabled: true, order: 5 }], terminologyOverrides: { customerSingular: "Socio" } }),
    );
    const reset = run(start, { type: "reset", preset: grocery });
    expect(reset.enabled).toEqual(grocery.recommendedFeatures);
    expect(reset.terminology).toEqual(WORDS);
    expect(profileSaveInput(reset)).toEqual({ profileKey: "grocery", featureOverrides: [], terminologyOverrides: {}, logoUrl: null });
  });

  it("an uploaded logo changes the edit, not the profile; removing it sends null", () => {
    const withLogo = editorFromProfile(profile({ logoUrl: "https://cdn.veskar.mx/a.png" }));
    const uploaded = run(withLogo, { type: "logoUploaded", url: "https://cdn.veskar.mx/b.png" });
    expect(uploaded.logoAlert?.text).toBe("Logo actualizado con éxito. Guarda los cambios para aplicar.");
    expect(profileSaveInput(uploaded).logoUrl).toBe("https://cdn.veskar.mx/b.png");
    expect(profileSaveInput(run(uploaded, { type: "removeLogo" })).logoUrl).toBeNull();
  });

  it("a failed save keeps the edits", () => {
    const edited = run(editorFromProfile(profile()), { type: "toggle", featureKey: "labels" }, { type: "saving" }, { type: "saveFailed" });
    expect(edited.enabled).toContain("labels");
    expect(edited.saving).toBe(false);
    expect(edited.status?.text).toBe("No fue posible guardar la configuración.");
  });
});

describe("feature texts", () => {
  it.each([
    [
      { label: "Reportes", description: "Ventas." },
      { label: "Estadísticas", description: "Ventas." },
    ],
    [
      { label: "Hardware", description: "Cajón." },
      { label: "Dispositivos", description: "Cajón." },
    ],
    [
      { label: "Productos", description: "Variantes y bundles, más bundles." },
      { label: "Productos", description: "Variantes y paquetes, más bundles." },
    ],
    [
      { label: "Apartados", description: "Apartados futuros." },
      { label: "Apartados", description: "Reserva productos y registra abonos." },
    ],
    [
      { label: "Facturación CFDI", description: "CFDI 4.0 desacoplado mediante proveedores fiscales." },
      { label: "Facturación CFDI", description: "Emite comprobantes cuando configures la facturación." },
    ],
  ])("%j shows as %j", (texts, shown) => {
    expect(displayFeature({ key: "reports", implemented: true, ...texts })).toMatchObject(shown);
  });
});

describe("settings tabs", () => {
  it.each([
    ["a cashier on the desktop", ["sales.create"], true, ["about"]],
    ["a viewer of the profile, on the web", ["business_profile.view"], false, ["business"]],
    [
      "an owner",
      ["business_profile.manage", "hardware.view", "fiscal.manage", "public_site.manage", "shop.manage", "organization.manage"],
      true,
      ["business", "hardware", "fiscal", "site", "shop", "collections", "integrations", "about"],
    ],
  ] as const)("%s", (_name, permissions, checker, expected) => {
    expect(visibleSettingsTabs(permissions, checker).map((tab) => tab.id)).toEqual(expected);
  });

  it("falls back to the first visible tab when the open one is hidden", () => {
    const tabs = visibleSettingsTabs(["hardware.view"], true);
    expect(openSettingsTab("business", tabs)).toBe("hardware");
    expect(openSettingsTab("about", tabs)).toBe("about");
    expect(openSettingsTab(null, [])).toBeNull();
  });
});
