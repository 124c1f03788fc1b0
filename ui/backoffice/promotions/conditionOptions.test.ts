import { describe, expect, it } from "vitest";
import type { PriceList } from "../../core/records/masterData";
import { ids } from "../../test/recordFixtures";
import { product, summary, variant } from "../catalog/catalogFixtures";
import { coverageOf, coverageTargets, stepFooter, type ProductRead } from "./conditionCoverage";
import {
  initialPaging,
  localPage,
  pagerView,
  pagingReducer,
  productOption,
  variantOptions,
  type ConditionOption,
  type OptionPaging,
  type PagingAction,
} from "./conditionOptions";

const options = (n: number): ConditionOption[] =>
  Array.from({ length: n }, (_, i) => ({ targetType: "category", targetId: `c${i}`, label: i % 2 ? `Bebidas ${i}` : `Abarrotes ${i}` }));

describe("option labels and local pages", () => {
  it.each([
    [summary(), "7501000000017 · Abarrotes · Venta: $89.50"],
    [summary({ primaryCode: null, categoryName: null, defaultPrice: null }), "Sin precio de venta"],
    [summary({ categoryName: null, defaultPrice: "10.0000" }), "7501000000017 · Venta: $10.00"],
  ])("a product option reads %#", (row, detail) => {
    expect(productOption(row).detail).toBe(detail);
  });

  it("offers the active variants, found by their codes as well as their names", () => {
    const shirt = product({
      name: "Playera",
      productType: "variant",
      variants: [
        variant({
          id: "v1",
          title: "Rojo / M",
          codes: [{ id: "k", codeType: "ean", code: "750111", label: null, isPrimary: true, presentationId: null }],
        }),
        variant({ id: "v2", title: "Azul / M", status: "inactive" }),
      ],
    });
    const found = variantOptions(shirt);
    expect(found.map((o) => o.label)).toEqual(["Playera · Rojo / M"]);
    expect(localPage(found, "750111", 1).items).toHaveLength(1);
    expect(localPage(found, "ROJO", 1).items).toHaveLength(1);
    expect(localPage(found, "verde", 1).items).toHaveLength(0);
  });

  it.each([
    [50, "", 1, 24, 3],
    [50, "", 3, 2, 3],
    [50, "", 9, 2, 3],
    [50, "bebidas", 2, 1, 2],
    [0, "", 1, 0, 1],
  ])("%i options searched %j on page %i: %i shown of %i pages", (n, search, page, shown, pages) => {
    const result = localPage(options(n), search, page);
    expect(result.items).toHaveLength(shown);
    expect(result.pages).toBe(pages);
  });
});

describe("paging between the service's pages and the local ones", () => {
  const run = (actions: PagingAction[], start: OptionPaging = initialPaging("variant")) => actions.reduce(pagingReducer, start);

  it("turns the local pages first, then the service's cursor, and comes back the same way", () => {
    let s = run([{ type: "loaded", nextCursor: "c2" }]);
    expect(pagerView(s, 2)).toEqual({ label: "Página 1 · 1", canGoBack: false, canGoForward: true });
    s = run([{ type: "next", localPages: 2 }], s);
    expect(s.local).toBe(2);
    expect(pagerView(s, 2).label).toBe("Página 1 · 2");
    s = run([{ type: "next", localPages: 2 }], s);
    expect(s.cursors.stack).toEqual([null, "c2"]);
    expect(pagerView(s, 1)).toEqual({ label: "Página 2 · 1", canGoBack: true, canGoForward: false });
    s = run([{ type: "previous" }], s);
    expect(s.cursors.stack).toEqual([null]);
    expect(s.local).toBe(1);
  });

  it.each([
    [
      "products page by the service only",
      "product",
      [
        { type: "loaded", nextCursor: "c2" },
        { type: "next", localPages: 5 },
      ],
      [null, "c2"],
      1,
      "Página 2",
    ],
    [
      "categories never ask the service",
      "category",
      [
        { type: "loaded", nextCursor: "c2" },
        { type: "next", localPages: 1 },
      ],
      [null],
      1,
      "Página 1 · 1",
    ],
    [
      "a search starts again",
      "variant",
      [
        { type: "loaded", nextCursor: "c2" },
        { type: "next", localPages: 1 },
        { type: "search", search: "rojo" },
      ],
      [null],
      1,
      "Página 1 · 1",
    ],
    [
      "another type starts again",
      "product",
      [
        { type: "loaded", nextCursor: "c2" },
        { type: "next", localPages: 1 },
        { type: "type", targetType: "brand" },
      ],
      [null],
      1,
      "Página 1 · 1",
    ],
  ] as const)("%s", (_, type, actions, stack, local, label) => {
    const s = run([...actions], initialPaging(type));
    expect(s.cursors.stack).toEqual(stack);
    expect(s.local).toBe(local);
    expect(pagerView(s, 1).label).toBe(label);
  });
});

describe("price coverage of the chosen lists", () => {
  const RETAIL = ids.priceList;
  const WHOLESALE = "aaaaaaaa-0000-4000-8000-000000000002";
  const lists: PriceList[] = [
    { id: RETAIL, organizationId: ids.org, name: "Menudeo", code: "MEN", isDefault: true, status: "active" },
    { id: WHOLESALE, organizationId: ids.org, name: "Mayoreo", code: "MAY", isDefault: false, status: "active" },
  ];
  const priced = (amountRetail: string | null, amountWholesale: string | null) =>
    [
      amountRetail ? { priceListId: RETAIL, amount: amountRetail } : null,
      amountWholesale ? { priceListId: WHOLESALE, amount: amountWholesale } : null,
    ].filter((p) => p !== null);
  const shirt = product({
    id: "p-shirt",
    name: "Playera",
    productType: "variant",
    variants: [
      variant({ id: "v-red", title: "Rojo", prices: priced("100", "80") }),
      variant({ id: "v-blue", title: "Azul", prices: priced("100", null) }),
      variant({ id: "v-old", title: "Verde", status: "inactive", prices: [] }),
    ],
  });
  const coffee = product({ id: "p-coffee", name: "Café", variants: [variant({ id: "v-coffee", prices: priced(null, "75.5000") })] });
  const reads = new Map<string, ProductRead>([
    ["p-shirt", shirt],
    ["p-coffee", coffee],
  ]);
  const byVariant = new Map([["v-red", "p-shirt"]]);
  const target = (targetType: "product" | "variant" | "brand", targetId: string, label: string) => ({ targetType, targetId, label });

  it.each([
    ["a product whose active variants all have the list's price", [target("variant", "v-red", "Playera · Rojo")], [WHOLESALE], []],
    [
      "a variant missing the price names it",
      [target("product", "p-shirt", "Playera")],
      [WHOLESALE],
      ["Playera — Falta precio de lista en «Mayoreo» (Azul)."],
    ],
    [
      "the default list says venta; a simple product names no variant",
      [target("product", "p-coffee", "Café")],
      [RETAIL],
      ["Café — Falta precio de venta en «Menudeo»."],
    ],
    ["brands are not checked", [target("brand", ids.branch, "Zulka")], [RETAIL], []],
    [
      "each step's list is checked once",
      [target("product", "p-coffee", "Café")],
      [RETAIL, RETAIL, WHOLESALE],
      ["Café — Falta precio de venta en «Menudeo»."],
    ],
  ] as const)("%s", (_, targets, listIds, warnings) => {
    const found = coverageOf(coverageTargets([...targets], byVariant), reads, [...listIds], lists);
    expect(found.warnings.map((w) => `${w.label} — ${w.detail}`)).toEqual(warnings);
    expect(found.pending).toBe(false);
  });

  it("names at most three variants, is pending while a product is unread and blocks on a failed read", () => {
    const wide = product({
      id: "p-wide",
      productType: "variant",
      variants: ["A", "B", "C", "D"].map((t) => variant({ id: `v-${t}`, title: t, prices: [] })),
    });
    const all = new Map<string, ProductRead>([...reads, ["p-wide", wide], ["p-bad", "failed"]]);
    const warned = coverageOf(coverageTargets([target("product", "p-wide", "Wide")], byVariant), all, [RETAIL], lists);
    expect(warned.warnings[0]!.detail).toBe("Falta precio de venta en «Menudeo» (A, B, C, …).");
    const unread = coverageOf(coverageTargets([target("product", "p-new", "Nuevo")], byVariant), all, [RETAIL], lists);
    expect(unread.pending).toBe(true);
    const failed = coverageOf(coverageTargets([target("product", "p-bad", "Malo")], byVariant), all, [RETAIL], lists);
    expect(failed.failed).toBe(true);
  });

  it.each([
    ["one covered product shows its price", [target("product", "p-coffee", "Café")], WHOLESALE, "Precio configurado: $75.50 por pieza"],
    ["one uncovered product", [target("product", "p-coffee", "Café")], RETAIL, "Este producto aún no tiene precio en la lista elegida."],
    [
      "several covered",
      [target("product", "p-coffee", "Café"), target("variant", "v-red", "Rojo")],
      WHOLESALE,
      "Las variantes activas tienen precio en esta lista.",
    ],
    [
      "several, one uncovered",
      [target("product", "p-coffee", "Café"), target("product", "p-shirt", "Playera")],
      WHOLESALE,
      "El precio de cada producto se toma de la lista elegida.",
    ],
  ] as const)("step footer: %s", (_, targets, listId, text) => {
    const checked = coverageTargets([...targets], byVariant);
    expect(stepFooter(checked, targets.length, reads, listId)).toBe(text);
  });
});
