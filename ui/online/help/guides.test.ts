import { describe, expect, it } from "vitest";
import { GUIDES, normalizeSearch, parseGuideBody, searchGuides, shownGuide, type Guide } from "./guides";

// The table of guides: id, destination, permission and the number of steps each body must have.
const TABLE: [string, string, string | null, number][] = [
  ["ai-help", "home", null, 6],
  ["create-appointment", "appointments", "appointments.manage", 7],
  ["setup-appointments", "appointments", "providers.manage", 6],
  ["customers", "customers", "customers.manage", 6],
  ["business-setup", "settings", null, 6],
  ["start", "home", null, 7],
  ["integration-token", "settings", "organization.manage", 7],
  ["webhooks", "settings", "organization.manage", 10],
  ["website", "settings", "organization.manage", 6],
  ["adjust-stock", "products", "inventory.adjust", 6],
  ["consult-stock", "products", "inventory.view", 6],
  ["find-variant", "pos", "sales.create", 6],
  ["product-categories", "products", "categories.manage", 6],
  ["colors-sizes", "products", "products.manage", 6],
  ["create-product", "products", "products.manage", 7],
  ["import-export", "products", "products.manage", 7],
  ["product-photos", "products", "products.manage", 6],
  ["sat", "products", "fiscal.manage", 6],
  ["initial-stock", "products", "inventory.adjust", 6],
  ["wholesale", "products", "pricing_rules.manage", 6],
  ["suppliers", "purchases", "suppliers.manage", 5],
  ["open-cash", "cash", "cash.open", 7],
  ["make-sale", "pos", "sales.create", 7],
  ["payment-methods", "pos", "sales.create", 6],
  ["web-booking", "appointments", "public_booking.manage", 7],
  ["web-collections", "settings", "shop.manage", 6],
  // The public site is edited in the settings tab "Sitio web": the guide opens settings.
  ["publish-site", "settings", "public_site.manage", 7],
];

describe("the guide table", () => {
  it("holds every guide in order, each body in the body format with its number of steps", () => {
    expect(GUIDES.map((g) => [g.id, g.destination, g.permission, parseGuideBody(g.body).steps.length])).toEqual(TABLE);
    for (const g of GUIDES) {
      const lines = g.body.split("\n");
      expect(lines[0]).toBe(`# ${g.title}`);
      // Steps are numbered 1..n in order, with nothing between them.
      const numbered = lines.filter((l) => /^\d+\. /.test(l)).map((l) => Number(l.split(".")[0]));
      expect(numbered).toEqual(numbered.map((_, i) => i + 1));
      expect(g.audience).toBe("user_help");
    }
  });

  it("keeps the first guide's text as written", () => {
    const first = parseGuideBody(GUIDES[0]!.body);
    expect(first.steps[0]).toBe("Abre VESKAR AI desde la aplicación o entra a Ayuda y pulsa Pregúntale a VESKAR AI.");
    expect(first.notes).toEqual([
      "VESKAR AI reutiliza las guías vigentes para instrucciones. Las operaciones de escritura siguen requiriendo los permisos de tu cuenta.",
    ]);
  });
});

describe("guide search", () => {
  it.each([
    ["Café", "cafe"],
    ["CAJA", "caja"],
    ["Facturación", "facturacion"],
    ["ＡＢＣ", "abc"],
    ["Niño", "nino"],
  ])("normalises %s to %s", (input, expected) => {
    expect(normalizeSearch(input)).toBe(expected);
  });

  const guide = (id: string, destination: string, body: string): Guide => ({
    ...GUIDES[0]!,
    id,
    title: id,
    section: "S",
    keywords: [],
    destination,
    body,
  });
  const table = [
    guide("a", "cash", "Abre la caja y haz el corte."),
    guide("b", "pos", "Cobra en el café."),
    guide("c", "cash", "Solo caja."),
  ];

  it.each([
    ["", new Set(["pos"]), ["b", "a", "c"]],
    ["cafe", new Set(["pos", "cash"]), ["b"]],
    ["  CAJA   corte ", new Set(["pos", "cash"]), ["a"]],
    ["cajá", new Set<string>(), ["a", "c"]],
    ["webhook", new Set(["cash"]), []],
  ])("search %j lists %j", (search, available, ids) => {
    expect(searchGuides(table, search, available).map((g) => g.id)).toEqual(ids);
  });

  it("shows the chosen guide while listed, else the first", () => {
    expect(shownGuide(table, "c")?.id).toBe("c");
    expect(shownGuide(table.slice(0, 2), "c")?.id).toBe("a");
    expect(shownGuide([], "c")).toBeNull();
  });

  it("finds the real guides by plain words", () => {
    const all = new Set(GUIDES.map((g) => g.destination));
    expect(searchGuides(GUIDES, "caja corte", all).map((g) => g.id)).toContain("open-cash");
    expect(searchGuides(GUIDES, "FOTOGRAFIA", all)[0]?.id).toBe("product-photos");
  });
});

describe("guide body", () => {
  it.each([
    ["# T\n1. Uno\n2. **Dos** y tres\nNota **fuerte**", ["Uno", "Dos y tres"], ["Nota fuerte"]],
    ["  # T  \n\n  1. Con espacios  \n\n", ["Con espacios"], []],
    ["# T\n10. Diez\nLínea 1.5 no es paso", ["Diez"], ["Línea 1.5 no es paso"]],
  ])("reads %j", (body, steps, notes) => {
    expect(parseGuideBody(body)).toEqual({ steps, notes });
  });
});
