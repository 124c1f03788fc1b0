import { describe, expect, it } from "vitest";
import { ids } from "../../test/recordFixtures";
import {
  combinationsTabTitle,
  footerText,
  headerPrice,
  keptSelection,
  listQuery,
  mergedHistory,
  quantitiesByProduct,
  rowSubtitle,
  signedQuantity,
  stockSum,
} from "./catalogRules";
import { movement, product, summary, variant } from "./catalogFixtures";

describe("catalog list rules", () => {
  it.each([
    ["nothing set", { kind: null, search: "", status: "" }, null, { limit: 20 }],
    [
      "services, trimmed search",
      { kind: "service", search: "  corte ", status: "" },
      null,
      { limit: 20, kind: "service", search: "corte" },
    ],
    [
      "status and a later page",
      { kind: "physical", search: "", status: "archived" },
      "c2",
      { limit: 20, kind: "physical", status: "archived", cursor: "c2" },
    ],
    ["blank search is not sent", { kind: null, search: "   ", status: "active" }, null, { limit: 20, status: "active" }],
  ] as const)("query: %s", (_name, filters, cursor, expected) => {
    expect(listQuery(filters, cursor)).toEqual(expected);
  });

  it("caps the search at 160 characters", () => {
    expect(listQuery({ kind: null, search: "a".repeat(200), status: "" }, null).search).toHaveLength(160);
  });

  it.each([
    [1, "products", "1 producto en esta página"],
    [0, "products", "0 productos en esta página"],
    [20, "products", "20 productos en esta página"],
    [1, "services", "1 elemento en esta página"],
    [7, "services", "7 elementos en esta página"],
  ] as const)("footer for %i in %s mode", (count, mode, text) => {
    expect(footerText(count, mode)).toBe(text);
  });

  it.each([
    [{ primaryCode: "750", categoryName: "Abarrotes" }, "750"],
    [{ primaryCode: null, categoryName: "Abarrotes" }, "Abarrotes"],
    [{ primaryCode: null, categoryName: null }, "Producto"],
    [{ primaryCode: null, categoryName: null, catalogKind: "service" as const }, "Servicio"],
  ])("row subtitle %#", (overrides, text) => {
    expect(rowSubtitle(summary(overrides))).toBe(text);
  });

  it.each([
    ["kept while on the page", "b", ["a", "b"], "b"],
    ["first row when it disappeared", "z", ["a", "b"], "a"],
    ["first row without a selection", null, ["a"], "a"],
    ["nothing on an empty page", "a", [], null],
  ] as const)("selection %s", (_name, selected, rows, expected) => {
    expect(
      keptSelection(
        selected,
        rows.map((id) => ({ id })),
      ),
    ).toBe(expected);
  });

  it("keeps the product just saved selected although it sorts off the page", () => {
    expect(keptSelection("new", [{ id: "a" }], "new")).toBe("new");
  });
});

describe("stock sums in fixed point", () => {
  it.each([
    [["12.5000", "3"], "15.5"],
    [["0.1000", "0.2000"], "0.3"],
    [["99999999999999.9999", "0.0001"], "100000000000000"],
    [["2.5000", "-3.0000"], "−0.5"],
    [[], "0"],
    [["abc", "1.0000"], "1"],
  ])("%j sums to %s", (quantities, expected) => {
    expect(stockSum(quantities)).toBe(expected);
  });

  it("groups the branch totals per product", () => {
    const totals = quantitiesByProduct([
      { productId: "p1", variantId: "v1", quantity: "1.0000" },
      { productId: "p2", variantId: "v2", quantity: "4.0000" },
      { productId: "p1", variantId: "v3", quantity: "2.2500" },
    ]);
    expect(stockSum(totals.get("p1") ?? [])).toBe("3.25");
    expect(totals.get("p3")).toBeUndefined();
  });

  it.each([
    ["3.0000", "+3"],
    ["-1.5000", "−1.5"],
    ["0.0000", "0"],
  ])("history quantity %s reads %s", (text, shown) => {
    expect(signedQuantity(text)).toBe(shown);
  });
});

describe("detail rules", () => {
  const options = (...names: string[]) => names.map((name, position) => ({ id: ids.user, name, position, values: [] }));
  it.each([
    ["colour and size", options("Color", "Talla"), "products", "Colores y tallas (1)"],
    ["accented and reversed", options("TALLA", "Colór"), "products", "Colores y tallas (1)"],
    ["other options", options("Sabor"), "products", "Combinaciones (1)"],
    ["colour, size and more", options("Color", "Talla", "Tela"), "products", "Combinaciones (1)"],
    ["services", options("Color", "Talla"), "services", "Modalidades (1)"],
  ] as const)("combinations tab for %s", (_name, productOptions, mode, title) => {
    expect(combinationsTabTitle(product({ options: productOptions }), mode)).toBe(title);
  });

  it.each([
    [
      "the default list's amount",
      [
        { id: "other", isDefault: false },
        { id: ids.priceList, isDefault: true },
      ],
      "10.0000",
    ],
    ["the first amount without a default list among them", [{ id: "nope", isDefault: true }], "12.0000"],
  ])("header price: %s", (_name, lists, amount) => {
    const prices = [
      { priceListId: "other", amount: "12.0000" },
      { priceListId: ids.priceList, amount: "10.0000" },
    ];
    expect(headerPrice(product({ variants: [variant({ prices })] }), lists)).toBe(amount);
  });

  it("history merges the variants newest first and keeps 30", () => {
    const one = Array.from({ length: 20 }, (_, n) => movement(`2026-01-01T00:${String(n * 2).padStart(2, "0")}:00Z`));
    const two = Array.from({ length: 20 }, (_, n) => movement(`2026-01-01T00:${String(n * 2 + 1).padStart(2, "0")}:00Z`));
    const merged = mergedHistory([one, two]);
    expect(merged).toHaveLength(30);
    expect(merged[0]?.createdAt).toBe("2026-01-01T00:39:00Z");
    expect(merged[29]?.createdAt).toBe("2026-01-01T00:10:00Z");
  });
});
