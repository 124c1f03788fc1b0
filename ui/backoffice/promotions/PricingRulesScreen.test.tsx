import "../../kit/testSupport";
import { render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import { ApiClientError } from "../../core/api/errors";
import type { PriceList } from "../../core/records/masterData";
import type { AutomaticPriceRule, Promotion } from "../../core/records/promotions";
import { at, ids } from "../../test/recordFixtures";
import { product, summary, variant } from "../catalog/catalogFixtures";
import { PricingRulesScreen, type PricingApi } from "./PricingRulesScreen";

const RETAIL = ids.priceList;
const WHOLESALE = "aaaaaaaa-0000-4000-8000-000000000002";
const LISTS: PriceList[] = [
  { id: RETAIL, organizationId: ids.org, name: "Menudeo", code: "MEN", isDefault: true, status: "active" },
  { id: WHOLESALE, organizationId: ids.org, name: "Mayoreo", code: "MAY", isDefault: false, status: "active" },
];
const CAN = { viewDiscounts: true, manageDiscounts: true, manageRules: true, managePriceLists: false, openProducts: true };

const RULE = {
  id: "bbbbbbbb-0000-4000-8000-000000000001",
  organizationId: ids.org,
  name: "Mayoreo La Costeña",
  status: "active",
  conditionType: "minimum_quantity",
  threshold: "6.0000",
  quantityMode: "base",
  priceListId: WHOLESALE,
  priceListName: "Mayoreo",
  priority: 0,
  targets: [{ id: ids.operation, targetType: "brand", targetId: ids.branch, targetName: "La Costeña" }],
  explanation: "",
  createdAt: at,
  updatedAt: at,
} as AutomaticPriceRule;

const DISCOUNT = {
  id: ids.sale,
  name: "5% desde $500",
  status: "active",
  type: "percentage_discount",
  percentageOff: "5.0000",
  fixedAmount: null,
  minimumQuantity: null,
  minimumAmount: "500.0000",
  targets: [{ id: ids.operation, targetType: "category", targetId: ids.branch, targetName: "Abarrotes" }],
} as Promotion;

function fakeApi(
  coffeePrices = [
    { priceListId: RETAIL, amount: "89.5000" },
    { priceListId: WHOLESALE, amount: "80.0000" },
  ],
) {
  const coffee = product({ variants: [variant({ prices: coffeePrices })] });
  return {
    listAutomaticPriceRules: vi.fn<PricingApi["listAutomaticPriceRules"]>(async () => ({ data: [RULE] })),
    // The 3 × 2 is not a discount with a minimum: it stays off this screen.
    listPromotions: vi.fn<PricingApi["listPromotions"]>(async () => ({
      data: [DISCOUNT, { ...DISCOUNT, id: RULE.id, name: "3 × 2", type: "buy_x_get_y", minimumAmount: null }],
    })),
    listPriceLists: vi.fn<PricingApi["listPriceLists"]>(async () => LISTS),
    listCategories: vi.fn<PricingApi["listCategories"]>(async () => []),
    listBrands: vi.fn<PricingApi["listBrands"]>(async () => []),
    listProducts: vi.fn<PricingApi["listProducts"]>(async () => ({ data: [summary()], nextCursor: null })),
    getProduct: vi.fn<PricingApi["getProduct"]>(async () => coffee),
    getProductWholesale: vi.fn<PricingApi["getProductWholesale"]>(async (_o, productId) => ({ productId, enabled: false, tiers: [] })),
    saveProductWholesale: vi.fn<PricingApi["saveProductWholesale"]>(),
    createPriceList: vi.fn<PricingApi["createPriceList"]>(),
    createPromotion: vi.fn<PricingApi["createPromotion"]>(),
    updatePromotion: vi.fn<PricingApi["updatePromotion"]>(),
    createAutomaticPriceRule: vi.fn<PricingApi["createAutomaticPriceRule"]>(
      async (_o, body) => ({ ...RULE, ...body }) as AutomaticPriceRule,
    ),
    updateAutomaticPriceRule: vi.fn<PricingApi["updateAutomaticPriceRule"]>(),
  };
}

const show = (api: ReturnType<typeof fakeApi>) =>
  render(<PricingRulesScreen api={api as unknown as PricingApi} organizationId={ids.org} can={CAN} onNavigate={() => undefined} />);

async function openDialogWithCoffee() {
  await userEvent.click(await screen.findByRole("button", { name: "Nueva condición avanzada" }));
  const dialog = await screen.findByRole("dialog", { name: "Nueva condición avanzada" });
  await userEvent.type(within(dialog).getByLabelText(/Nombre de la regla/), "Mayoreo café");
  await userEvent.click(await within(dialog).findByRole("checkbox", { name: /Café molido 500 g/ }));
  return dialog;
}

describe("Mayoreo y precios", () => {
  it("lists the rules and the discounts with one minimum, as their lines read", async () => {
    show(fakeApi());
    expect(await screen.findByText("Desde 6 piezas (los paquetes cuentan por su contenido) · La Costeña")).toBeTruthy();
    expect(screen.getByText("Compra elegible desde $500.00 · 5% de descuento")).toBeTruthy();
    expect(screen.queryByText("3 × 2")).toBeNull();
  });

  it("saves two steps; after a failure part-way the retry creates only the missing one", async () => {
    const api = fakeApi();
    api.createAutomaticPriceRule
      .mockImplementationOnce(async (_o, body) => ({ ...RULE, ...body }) as AutomaticPriceRule)
      .mockRejectedValueOnce(new ApiClientError(503, "unavailable", "Servicio no disponible."));
    show(api);
    const dialog = await openDialogWithCoffee();
    await userEvent.click(within(dialog).getByRole("button", { name: "+ Agregar escalón" }));
    const second = within(dialog).getByRole("listitem", { name: "Escalón 2" });
    await userEvent.type(within(second).getByLabelText("Cantidad mínima"), "12");
    expect(await within(second).findByText("Precio configurado: $80.00 por pieza")).toBeTruthy();

    await userEvent.click(within(dialog).getByRole("button", { name: "Guardar escalones" }));
    expect(
      await within(dialog).findByText("Se guardaron 1 escalones. Servicio no disponible. Revisa la lista antes de reintentar."),
    ).toBeTruthy();
    await userEvent.click(within(dialog).getByRole("button", { name: "Guardar escalones" }));
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());

    const sent = api.createAutomaticPriceRule.mock.calls.map((call) => call[1]);
    expect(sent.map((b) => [b.name, b.threshold])).toEqual([
      ["Mayoreo café", "4"],
      ["Mayoreo café · 12+ piezas", "12"],
      ["Mayoreo café · 12+ piezas", "12"],
    ]);
    expect(sent[0]).toMatchObject({ priceListId: WHOLESALE, conditionType: "minimum_quantity", targets: [{ targetType: "product" }] });
    expect(api.listAutomaticPriceRules).toHaveBeenCalledTimes(2);
  });

  it("a product without the list's price blocks the save and says which list", async () => {
    const api = fakeApi([{ priceListId: RETAIL, amount: "89.5000" }]);
    show(api);
    const dialog = await openDialogWithCoffee();
    expect(await within(dialog).findByText("Café molido 500 g — Falta precio de lista en «Mayoreo».")).toBeTruthy();
    expect(within(dialog).getByText("1 productos necesitan atención")).toBeTruthy();
    expect((within(dialog).getByRole("button", { name: "Guardar regla" }) as HTMLButtonElement).disabled).toBe(true);
    await userEvent.selectOptions(within(dialog).getByLabelText("Aplicar precio de la lista"), RETAIL);
    await waitFor(() => expect((within(dialog).getByRole("button", { name: "Guardar regla" }) as HTMLButtonElement).disabled).toBe(false));
    expect(api.getProduct).toHaveBeenCalledTimes(1);
  });

  it("searches once the typing settles and reads each product once for its variants and its prices", async () => {
    const api = fakeApi();
    show(api);
    await userEvent.click(await screen.findByRole("button", { name: "Nueva condición avanzada" }));
    const dialog = await screen.findByRole("dialog", { name: "Nueva condición avanzada" });
    await within(dialog).findByRole("checkbox", { name: /Café molido 500 g/ });
    await userEvent.type(within(dialog).getByRole("searchbox", { name: "Buscar" }), "café");
    // The wholesale table below lists products too; the dialog asks for active ones.
    const searches = () => api.listProducts.mock.calls.map((call) => call[1]).filter((filter) => filter?.status === "active");
    await waitFor(() => expect(searches()).toHaveLength(2));
    expect(searches().map((filter) => filter?.search)).toEqual([undefined, "café"]);

    await userEvent.selectOptions(within(dialog).getByLabelText("Tipo de producto"), "variant");
    await userEvent.click(await within(dialog).findByRole("checkbox", { name: "Café molido 500 g" }));
    expect(await within(dialog).findByText("Precio configurado: $80.00 por pieza")).toBeTruthy();
    expect(api.getProduct).toHaveBeenCalledTimes(1);
  });

  it("edits a product's wholesale price in its row, keeping the later tiers", async () => {
    const api = fakeApi();
    const tiers = [
      { id: "dddddddd-0000-4000-8000-000000000001", fromQuantity: "6", unitPrice: "85.0000" },
      { id: "dddddddd-0000-4000-8000-000000000002", fromQuantity: "12", unitPrice: "80.0000" },
    ];
    api.getProductWholesale.mockImplementation(async (_o, productId) => ({ productId, enabled: true, tiers }));
    api.saveProductWholesale.mockImplementation(async (_o, productId, body) => ({
      productId,
      ...(body as { enabled: boolean; tiers: typeof tiers }),
    }));
    show(api);
    const table = await screen.findByRole("table");
    expect(await within(table).findByText(/Desde 6: \$85\.00, Desde 12: \$80\.00/)).toBeTruthy();
    await userEvent.click(within(table).getByRole("button", { name: "Editar Café molido 500 g" }));
    const field = within(table).getByLabelText("Precio mayoreo de Café molido 500 g");
    expect((field as HTMLInputElement).value).toBe("85.00");
    await userEvent.clear(field);
    await userEvent.type(field, "0");
    await userEvent.click(within(table).getByRole("button", { name: "Guardar precio" }));
    expect(await screen.findByText("Escribe un precio por pieza mayor que cero para 6+ piezas.")).toBeTruthy();
    await userEvent.clear(field);
    await userEvent.type(field, "82.5");
    await userEvent.click(within(table).getByRole("button", { name: "Guardar precio" }));
    expect(await screen.findByText("Precio mayoreo de Café molido 500 g guardado.")).toBeTruthy();
    expect(api.saveProductWholesale.mock.calls).toHaveLength(1);
    expect(api.saveProductWholesale.mock.calls[0]![2]).toEqual({ enabled: true, tiers: [{ ...tiers[0], unitPrice: "82.5" }, tiers[1]] });
    expect(within(table).getByText("$82.50")).toBeTruthy();
  });

  it("edits a discount as a promotion, keeping what the dialog does not show", async () => {
    const api = fakeApi();
    api.updatePromotion.mockResolvedValue(DISCOUNT);
    show(api);
    await userEvent.click(await screen.findByRole("button", { name: "Editar 5% desde $500" }));
    const dialog = await screen.findByRole("dialog", { name: "Editar condición avanzada" });
    expect(within(dialog).queryByRole("option", { name: "Precio especial mediante lista" })).toBeNull();
    const value = within(dialog).getByLabelText("Descuento (%)");
    await userEvent.clear(value);
    await userEvent.type(value, "100.0001");
    expect(within(dialog).getByText("El descuento debe ser mayor a 0% y máximo 100%.")).toBeTruthy();
    await userEvent.clear(value);
    await userEvent.type(value, "7.5");
    expect(within(dialog).getByText("Ejemplo: subtotal elegible $500.00 · descuento $37.50 · total elegible $462.50")).toBeTruthy();
    await userEvent.click(within(dialog).getByRole("button", { name: "Guardar cambios" }));
    await waitFor(() => expect(api.updatePromotion).toHaveBeenCalledTimes(1));
    expect(api.updatePromotion.mock.calls[0]!.slice(1)).toEqual([
      DISCOUNT.id,
      expect.objectContaining({ type: "percentage_discount", percentageOff: "7.5", minimumAmount: "500", minimumQuantity: null }),
    ]);
  });

  it("a first load that fails offers to try again", async () => {
    const api = fakeApi();
    api.listAutomaticPriceRules.mockRejectedValueOnce(new TypeError("offline"));
    show(api);
    expect(await screen.findByText("Precios no disponibles")).toBeTruthy();
    await userEvent.click(screen.getByRole("button", { name: "Reintentar" }));
    expect(await screen.findByText("Mayoreo La Costeña")).toBeTruthy();
  });
});
