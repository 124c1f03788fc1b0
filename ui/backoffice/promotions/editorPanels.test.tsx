import "../../kit/testSupport";
import { render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import type { ShellApiClient } from "../../core/modules/contract";
import { ids } from "../../test/recordFixtures";
import { product } from "../catalog/catalogFixtures";
import type { EditorPanel, ProductEditorProps } from "../product-editor/editorSlots";
import { ProductEditor } from "../product-editor/ProductEditor";
import { ProductWholesaleSection } from "./ProductWholesaleSection";

const CREATED = product({ name: "Jarra" });

function setup() {
  const api = {
    createProduct: vi.fn(async () => CREATED),
    getProduct: vi.fn(async () => CREATED),
    getProductWholesale: vi.fn(),
    saveProductWholesale: vi.fn(async (_o: string, productId: string, body: object) => ({ productId, ...body })),
  };
  const wholesale: EditorPanel = (panel) => <ProductWholesaleSection api={api as never} currency="MXN" {...panel} />;
  const onSaved = vi.fn();
  const props: ProductEditorProps = {
    apiClient: api as unknown as ShellApiClient,
    organizationId: ids.org,
    mode: "products",
    productId: null,
    can: {
      manage: true,
      adjustInventory: false,
      categories: false,
      brands: false,
      prices: true,
      priceRules: true,
      fiscalData: false,
      webShop: false,
    },
    profileKey: "general_retail",
    currency: "MXN",
    reference: {
      categories: [],
      brands: [],
      units: [
        {
          id: ids.user,
          organizationId: ids.org,
          code: "PZA",
          name: "Pieza",
          symbol: "pza",
          allowsFractionalQuantity: false,
          status: "active",
        },
      ],
      priceLists: [{ id: ids.priceList, organizationId: ids.org, name: "Menudeo", code: "MEN", isDefault: true, status: "active" }],
    },
    warehouses: [],
    onReferenceChange: vi.fn(),
    onSaved,
    onCancel: vi.fn(),
    wholesale,
  };
  render(<ProductEditor {...props} />);
  return { api, onSaved };
}

describe("the product editor with the wholesale price", () => {
  it("a zero wholesale price stops the save before the product is sent; a valid one is saved on the created product", async () => {
    const user = userEvent.setup();
    const { api, onSaved } = setup();
    await user.type(screen.getByLabelText(/Nombre del producto/), "Jarra");
    await user.type(screen.getByLabelText(/Precio normal \(MXN\)/), "45");
    await user.type(screen.getByLabelText("Precio mayoreo (MXN)"), "0");
    await user.click(screen.getByRole("button", { name: "Guardar producto" }));
    expect(await screen.findAllByText("Escribe un precio por pieza mayor que cero para 1+ piezas.")).toHaveLength(2);
    expect(api.createProduct).not.toHaveBeenCalled();

    await user.clear(screen.getByLabelText("Precio mayoreo (MXN)"));
    await user.type(screen.getByLabelText("Precio mayoreo (MXN)"), "40");
    await user.click(screen.getByRole("button", { name: "Guardar producto" }));
    await waitFor(() => expect(onSaved).toHaveBeenCalledWith(CREATED.id));
    expect(api.saveProductWholesale).toHaveBeenCalledWith(ids.org, CREATED.id, {
      enabled: true,
      tiers: [{ id: expect.any(String), fromQuantity: "1", unitPrice: "40" }],
    });
    expect(api.getProductWholesale).not.toHaveBeenCalled();
  });
});
