import "../../kit/testSupport";
import { render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import type { AutomaticPriceRule } from "../../core/records/promotions";
import { ids } from "../../test/recordFixtures";
import { product } from "../catalog/catalogFixtures";
import type { ConditionApi } from "./AdvancedConditionDialog";
import { ProductConditionsPanel } from "./ProductConditionsPanel";

const WHOLESALE = "aaaaaaaa-0000-4000-8000-000000000002";

function fakeApi() {
  return {
    listPriceLists: vi.fn(async () => [
      { id: ids.priceList, organizationId: ids.org, name: "Menudeo", code: "MEN", isDefault: true, status: "active" },
      { id: WHOLESALE, organizationId: ids.org, name: "Mayoreo", code: "MAY", isDefault: false, status: "active" },
    ]),
    listCategories: vi.fn(async () => []),
    listBrands: vi.fn(async () => []),
    listProducts: vi.fn(async () => ({ data: [], nextCursor: null })),
    getProduct: vi.fn(async () =>
      product({ variants: [product().variants[0]!].map((v) => ({ ...v, prices: [{ priceListId: WHOLESALE, amount: "70.0000" }] })) }),
    ),
    createAutomaticPriceRule: vi.fn(async (_o: string, body: Record<string, unknown>) => ({ id: ids.sale, ...body }) as AutomaticPriceRule),
  };
}

const CAN = { manageRules: true, manageDiscounts: false, manageLists: false };

describe("the editor's price conditions", () => {
  it("asks to save a new product first", async () => {
    render(
      <ProductConditionsPanel
        api={fakeApi() as unknown as ConditionApi}
        can={CAN}
        organizationId={ids.org}
        productId={null}
        productName="Café"
        onPriceListCreated={() => undefined}
      />,
    );
    await userEvent.click(screen.getByRole("button", { name: "Configurar" }));
    expect(screen.getByText("Guarda el producto para configurar reglas avanzadas.")).toBeTruthy();
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it("saves a rule for the product without submitting the editor around it", async () => {
    const api = fakeApi();
    const editorSubmit = vi.fn((event: { preventDefault: () => void }) => event.preventDefault());
    render(
      <form onSubmit={editorSubmit}>
        <ProductConditionsPanel
          api={api as unknown as ConditionApi}
          can={CAN}
          organizationId={ids.org}
          productId={ids.variant}
          productName="Café molido"
          onPriceListCreated={() => undefined}
        />
      </form>,
    );
    await userEvent.click(screen.getByRole("button", { name: "Configurar" }));
    const dialog = await screen.findByRole("dialog", { name: "Nueva condición avanzada" });
    expect(await within(dialog).findByRole("button", { name: "Quitar Café molido" })).toBeTruthy();
    await userEvent.type(within(dialog).getByLabelText(/Nombre de la regla/), "Café mayoreo");
    await within(dialog).findByText("Precio configurado: $70.00 por pieza");
    await userEvent.click(within(dialog).getByRole("button", { name: "Guardar regla" }));
    expect(await screen.findByText("Regla avanzada guardada. Se aplicará cuando cumpla sus condiciones.")).toBeTruthy();
    expect(api.createAutomaticPriceRule.mock.calls[0]![1]).toMatchObject({
      name: "Café mayoreo",
      threshold: "4",
      priceListId: WHOLESALE,
      targets: [{ targetType: "product", targetId: ids.variant }],
    });
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    expect(editorSubmit).not.toHaveBeenCalled();
  });
});
