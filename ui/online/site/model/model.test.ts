import { describe, expect, it } from "vitest";
import { familyOf } from "./catalog";
import { CONTRAST_MESSAGE, contrastRatio, readableOn } from "./contrast";
import { applyPreset, defaultSections, designTokens, reorderSections, type ThemeValues } from "./design";
import { PublishableDraft, SiteBannerInput, SiteDraft, type SiteDraftInput } from "./draft";
import { isSafeDestination, normalizeSocialLink, type SocialNetwork } from "./links";

const theme = (over: Partial<SiteDraftInput["theme"]> = {}): SiteDraftInput["theme"] => ({
  primaryColor: "#0891b2",
  secondaryColor: "#0e7490",
  backgroundColor: "#ffffff",
  textColor: "#0f172a",
  accentColor: "#06b6d4",
  fontFamily: "Plus Jakarta Sans",
  borderRadius: "rounded",
  buttonStyle: "solid",
  ...over,
});

const draft = (over: Partial<SiteDraftInput> = {}): SiteDraftInput => ({
  businessPublicName: "Panadería Luna",
  slug: "Panadería Luna",
  template: "modern",
  theme: theme(),
  content: {
    heroTitle: "Hola",
    heroSubtitle: "",
    primaryCtaText: "Ver productos",
    primaryCtaDestination: "shop",
    secondaryCtaText: "Reservar",
    secondaryCtaDestination: "book",
    aboutTitle: "Sobre nosotros",
    aboutText: "",
    contactEmail: null,
    contactPhone: null,
    contactAddress: null,
    footerText: "",
    socialLinks: {},
  },
  sections: defaultSections(),
  featuredVariantIds: [],
  featuredCategoryIds: [],
  featuredServiceVariantIds: [],
  ...over,
});

const issues = (result: { success: boolean; error?: { issues: { path: PropertyKey[]; message: string }[] } }) =>
  result.success ? [] : (result.error?.issues ?? []).map((i) => `${i.path.join(".")}: ${i.message}`);

describe("contrast", () => {
  it.each([
    ["#767676", "#ffffff", true], // 4.54
    ["#777777", "#ffffff", false], // 4.48
    ["#ffffff", "#dcf263", false],
    ["#171717", "#dcf263", true],
  ])("%s on %s passes AA: %s", (fore, back, passes) => {
    expect(contrastRatio(fore, back) >= 4.5).toBe(passes);
  });

  it("is symmetric and spans 1 to 21", () => {
    expect(contrastRatio("#000000", "#ffffff")).toBeCloseTo(21, 5);
    expect(contrastRatio("#ffffff", "#000000")).toBeCloseTo(21, 5);
    expect(contrastRatio("#123456", "#123456")).toBe(1);
  });

  it("refuses low contrast only when the advanced block is present, on the named member", () => {
    const low = theme({ textColor: "#777777" });
    expect(SiteDraft.safeParse(draft({ theme: low })).success).toBe(true);
    expect(issues(SiteDraft.safeParse(draft({ theme: { ...low, premium: {} } })))).toEqual([
      `theme.textColor: ${CONTRAST_MESSAGE}`,
      `theme.premium.surfaceColor: ${CONTRAST_MESSAGE}`,
      `theme.premium.mutedColor: ${CONTRAST_MESSAGE}`,
    ]);
    const button = theme({ premium: { buttonColor: "#dcf263", buttonTextColor: "#ffffff" } });
    expect(issues(SiteDraft.safeParse(draft({ theme: button })))).toEqual([`theme.premium.buttonTextColor: ${CONTRAST_MESSAGE}`]);
    expect(readableOn("#777777", "#ffffff")).toBe("#171717");
    expect(designTokens(low as ThemeValues)["--s-text"]).toBe("#171717");
  });
});

describe("social links", () => {
  it.each<[SocialNetwork, string, string]>([
    ["whatsapp", "+52 (55) 1234-5678", "https://wa.me/525512345678"],
    ["whatsapp", "wa.me/5215512345678", "https://wa.me/5215512345678"],
    ["whatsapp", "https://api.whatsapp.com/send?phone=5215512345678&text=hola", "https://wa.me/5215512345678"],
    ["whatsapp", "123 4567", "123 4567"],
    ["instagram", "@mi.tienda", "https://www.instagram.com/mi.tienda"],
    ["tiktok", "@mi_tienda", "https://www.tiktok.com/@mi_tienda"],
    ["x", "mitienda", "https://x.com/mitienda"],
    ["facebook", "https://facebook.com/mitienda", "https://facebook.com/mitienda"],
    ["website", "mitienda.mx", "mitienda.mx"],
    ["instagram", "  ", ""],
  ])("%s %j becomes %j", (network, text, link) => {
    expect(normalizeSocialLink(network, text)).toBe(link);
  });

  it("stores the normal form and refuses what is not a public link", () => {
    const content = (socialLinks: Record<string, string>) => draft({ content: { ...draft().content, socialLinks } });
    const parsed = SiteDraft.parse(content({ whatsapp: "+52 (55) 1234-5678", instagram: "@mi.tienda" }));
    expect(parsed.content.socialLinks).toEqual({
      whatsapp: "https://wa.me/525512345678",
      instagram: "https://www.instagram.com/mi.tienda",
    });
    expect(issues(SiteDraft.safeParse(content({ whatsapp: "555 1234" })))[0]).toMatch(/^content\.socialLinks\.whatsapp: .*wa\.me/);
    expect(SiteDraft.safeParse(content({ website: "javascript:alert(1)" })).success).toBe(false);
    expect(SiteDraft.safeParse(content({ website: 'https://x.mx/"onmouseover=' })).success).toBe(false);
  });
});

describe("destinations", () => {
  it.each([
    ["shop", true],
    ["contact", true],
    ["/promociones", true],
    ["https://mitienda.mx/ofertas?x=1", true],
    ["http://127.0.0.1:3002/site/demo", true],
    ["javascript:alert(1)", false],
    ["JaVaScRiPt:alert(1)", false],
    [" javascript:alert(1)", false],
    ["data:text/html,<script>x</script>", false],
    ["vbscript:x", false],
    ["//evil.example", false],
    ["/\\evil.example", false],
    ["tienda", false],
  ])("%j allowed: %s", (target, allowed) => {
    expect(isSafeDestination(target)).toBe(allowed);
  });

  it("holds for the buttons and the banners", () => {
    const content = { ...draft().content, primaryCtaDestination: "javascript:alert(1)" };
    expect(issues(SiteDraft.safeParse(draft({ content })))[0]).toMatch(/^content\.primaryCtaDestination: /);
    const banner = { title: "Oferta", shortDescription: null, ctaLabel: "Ver", isActive: true, sortOrder: 0 };
    expect(SiteBannerInput.safeParse({ ...banner, ctaDestination: "/ofertas" }).success).toBe(true);
    expect(SiteBannerInput.safeParse({ ...banner, ctaDestination: "data:text/html,x" }).success).toBe(false);
  });
});

describe("draft and banner rules", () => {
  it("normalises the address and needs a name and an address only to publish", () => {
    expect(SiteDraft.parse(draft()).slug).toBe("panaderia-luna");
    const empty = draft({ businessPublicName: " ", slug: "¿?" });
    expect(SiteDraft.safeParse(empty).success).toBe(true);
    expect(issues(PublishableDraft.safeParse(empty))).toEqual([
      "businessPublicName: Escribe el nombre de la tienda.",
      "slug: Escribe la dirección de la página.",
    ]);
    expect(SiteDraft.safeParse({ ...draft(), extra: 1 }).success).toBe(false);
  });

  it.each([
    [
      "a repeated key",
      [...defaultSections().slice(0, 2), { key: "hero", enabled: true, order: 5 }],
      "Cada sección debe aparecer una sola vez.",
    ],
    [
      "a repeated order",
      [
        { key: "hero", enabled: true, order: 1 },
        { key: "about", enabled: true, order: 1 },
      ],
      "Cada sección necesita una posición distinta.",
    ],
    [
      "21 entries",
      Array.from({ length: 21 }, (_, order) => ({ key: "hero" as const, enabled: true, order })),
      "Incluye como máximo 20 secciones.",
    ],
  ] as const)("refuses sections with %s", (_, sections, message) => {
    expect(issues(SiteDraft.safeParse(draft({ sections: [...sections] })))).toContain(`sections: ${message}`);
  });

  it("needs a banner's end after its start", () => {
    const banner = { title: "Oferta", shortDescription: null, ctaLabel: null, isActive: true, sortOrder: 0 };
    const at = "2027-01-10T10:00:00.000Z";
    expect(issues(SiteBannerInput.safeParse({ ...banner, startsAt: at, endsAt: at }))).toEqual([
      "endsAt: La fecha de fin debe ser posterior al inicio.",
    ]);
    expect(SiteBannerInput.safeParse({ ...banner, startsAt: at, endsAt: "2027-01-11T10:00:00.000Z" }).success).toBe(true);
  });

  it("accepts media as web addresses or this business's storage keys", () => {
    const withLogo = (logoUrl: string) => draft({ theme: theme({ logoUrl }) });
    expect(SiteDraft.safeParse(withLogo("organizations/0b7c7f0e-6d8e-4f57-9b1e-4a1f1b2c3d4e/site/logo.png")).success).toBe(true);
    expect(SiteDraft.safeParse(withLogo("https://cdn.veskar.mx/logo.png")).success).toBe(true);
    expect(SiteDraft.safeParse(withLogo("organizations/../../etc/passwd")).success).toBe(false);
    expect(SiteDraft.safeParse(withLogo("javascript:alert(1)")).success).toBe(false);
  });
});

describe("presets, families and tokens", () => {
  it("applies streetwear: palette, fonts, layout, and banners first", () => {
    const applied = applyPreset(theme() as ThemeValues, "streetwear");
    expect(applied).toMatchObject({ backgroundColor: "#181818", textColor: "#ffffff", fontFamily: "Space Grotesk", buttonStyle: "sharp" });
    expect(applied.premium).toMatchObject({
      preset: "streetwear",
      surfaceColor: "#292929",
      productColumns: 2,
      stickyHeader: true,
      focalX: 50,
    });
    const sections = reorderSections(defaultSections(), [
      "banners",
      "hero",
      "featured_products",
      "about",
      "categories",
      "contact",
      "social",
    ]);
    expect(sections.map((s) => s.key).slice(0, 3)).toEqual(["banners", "hero", "featured_products"]);
    expect(sections.map((s) => s.key).slice(7)).toEqual(["services", "booking", "location", "hours"]);
    expect(sections.map((s) => s.order)).toEqual([0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10]);
    expect(SiteDraft.safeParse(draft({ theme: applied as SiteDraftInput["theme"] })).success).toBe(true);
  });

  it.each([
    [{ template: "cafe" }, "menu-catalog"],
    [{ template: "boutique", templateFamily: "fashion-editorial" }, "fashion-editorial"],
    [{ template: "retro" }, "retail-catalog"],
    [null, "retail-catalog"],
  ])("reads %j as the family %s", (stored, family) => {
    expect(familyOf(stored)).toBe(family);
  });

  it("computes the tokens with the defaults of a theme without the advanced block", () => {
    const tokens = designTokens({ ...(theme() as ThemeValues), fontFamily: "Lora", borderRadius: "pill" });
    expect(tokens).toMatchObject({
      "--s-display-font": '"Lora", Georgia, serif',
      "--s-font": '"Lora", Georgia, serif',
      "--s-radius": "18px",
      "--s-btn-radius": "999px",
      "--s-columns": "4",
      "--s-tablet-columns": "3",
      "--s-product-ratio": "1 / 1",
      "--s-focal": "50% 50%",
      "--s-button-text": "#171717", // white on #0891b2 is below 4.5
    });
  });
});
