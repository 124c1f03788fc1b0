import "../../kit/testSupport";
import { render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import type { ShellApiClient } from "../../core/modules/contract";
import type { Product } from "../../core/records/products";
import { ProductEditor } from "./ProductEditor";
import type { ProductEditorProps } from "./editorSlots";

const ORG = "11111111-1111-4111-8111-111111111111";
const UNIT = "22222222-2222-4222-8222-222222222222";
const LIST = "33333333-3333-4333-8333-333333333333";
const WAREHOUSE = "44444444-4444-4444-8444-444444444444";
const PRODUCT = "55555555-5555-4555-8555-555555555555";
const VARIANT = "66666666-6666-4666-8666-666666666666";

const saved: Product = {
  id: PRODUCT,
  organizationId: ORG,
  name: "Jarra",
  description: null,
  imageUrl: null,
  imageKey: null,
  status: "active",
  images: [],
  productType: "simple",
  catalogKind: "stocked_product",
  categoryId: null,
  brandId: null,
  unitId: UNIT,
  trackInventory: true,
  allowFractionalQuantity: false,
  quantityPrecision: 0,
  isFavorite: false,
  taxTreatment: "taxable",
  taxRate: "0.1600",
  taxIncluded: true,
  options: [],
  variants: [
    {
      id: VARIANT,
      title: "Default",
      isDefault: true,
      trackLots: false,
      status: "active",
      values: [],
      codes: [],
      prices: [{ priceListId: LIST, amount: "45.0000" }],
      presentations: [],
      components: [],
      estimatedComponentCost: null,
    },
  ],
  createdAt: "2026-01-01T00:00:00Z",
  updatedAt: "2026-01-01T00:00:00Z",
};

function setup(options: { productId?: string; webShop?: boolean; api?: Record<string, unknown> } = {}) {
  let openings = 0;
  const api = {
    createProduct: vi.fn(async () => saved),
    updateProduct: vi.fn(async () => saved),
    openInventory: vi.fn(async () => {
      openings += 1;
      if (openings === 1) throw new Error("Se perdió la conexión.");
      return {};
    }),
    getProduct: vi.fn(async () => saved),
    ...options.api,
  };
  const onSaved = vi.fn();
  const props: ProductEditorProps = {
    apiClient: api as unknown as ShellApiClient,
    organizationId: ORG,
    mode: "products",
    productId: options.productId ?? null,
    can: {
      manage: true,
      adjustInventory: true,
      categories: false,
      brands: false,
      prices: true,
      priceRules: false,
      fiscalData: false,
      webShop: options.webShop ?? false,
    },
    profileKey: "general_retail",
    currency: "MXN",
    reference: {
      categories: [],
      brands: [],
      units: [
        { id: UNIT, organizationId: ORG, code: "PZA", name: "Pieza", symbol: "pza", allowsFractionalQuantity: false, status: "active" },
      ],
      priceLists: [{ id: LIST, organizationId: ORG, name: "Menudeo", code: "RETAIL", isDefault: true, status: "active" }],
    },
    warehouses: [{ id: WAREHOUSE, branchId: ORG, name: "Bodega Centro", code: "BC", status: "active", isDefault: true }],
    onReferenceChange: vi.fn(),
    onSaved,
    onCancel: vi.fn(),
  };
  render(<ProductEditor {...props} />);
  return { api, onSaved };
}

describe("the product editor screen", () => {
  it("a save interrupted after the creation resumes without creating the product again", async () => {
    const user = userEvent.setup();
    const { api, onSaved } = setup();
    await user.type(screen.getByLabelText(/Nombre del producto/), "Jarra");
    await user.type(screen.getByLabelText(/Precio normal \(MXN\)/), "45");
    await user.type(screen.getByLabelText("Stock inicial"), "6");
    expect(screen.getByText("Se registrará en Bodega Centro.")).toBeTruthy();
    await user.click(screen.getByRole("button", { name: "Guardar producto" }));

    await screen.findByText(/El producto ya se creó, pero falta completar un paso/);
    expect(api.createProduct).toHaveBeenCalledTimes(1);
    expect(api.createProduct.mock.calls[0]).toEqual([
      ORG,
      expect.objectContaining({ name: "Jarra", productType: "simple", unitId: UNIT, prices: [{ priceListId: LIST, amount: "45" }] }),
    ]);
    // The fields lock once the product exists.
    expect((screen.getByLabelText(/Nombre del producto/) as HTMLInputElement).disabled).toBe(true);

    await user.click(screen.getByRole("button", { name: "Guardar producto" }));
    await waitFor(() => expect(onSaved).toHaveBeenCalledWith(PRODUCT));
    expect(api.createProduct).toHaveBeenCalledTimes(1);
    const [first, second] = api.openInventory.mock.calls.map((call) => (call as unknown[])[1] as Record<string, unknown>);
    expect(second?.operationId).toBe(first?.operationId);
    expect(second).toMatchObject({ variantId: VARIANT, warehouseId: WAREHOUSE, quantity: "6" });
  });

  it("a repeated code and a missing price stop the save before anything is sent", async () => {
    const user = userEvent.setup();
    const { api } = setup();
    await user.type(screen.getByLabelText(/Nombre del producto/), "Jarra");
    await user.click(screen.getByRole("button", { name: "Guardar producto" }));
    expect(await screen.findByText("Revisa los precios: usa un importe no negativo con hasta 4 decimales.")).toBeTruthy();
    expect(screen.getByText("Usa un importe no negativo con hasta 4 decimales.")).toBeTruthy();
    await user.type(screen.getByLabelText(/Precio normal/), "45");
    await user.click(screen.getByText("Más opciones"));
    await user.type(screen.getByLabelText(/Código personalizado/), "abc-1");
    await user.type(screen.getByLabelText(/Clave del proveedor/), "ABC-1");
    expect(screen.getAllByText("Este código se repite en el producto.")).toHaveLength(2);
    await user.click(screen.getByRole("button", { name: "Guardar producto" }));
    expect(await screen.findByText("Hay códigos repetidos dentro del producto. Corrígelos antes de guardar.")).toBeTruthy();
    expect(api.createProduct).not.toHaveBeenCalled();
  });

  it("keeps the shop's stored choice when it arrives before the product, so an unchanged save leaves it alone", async () => {
    const user = userEvent.setup();
    let answerProduct: (product: Product) => void = () => undefined;
    const collection = "77777777-7777-4777-8777-777777777777";
    const shopApi = {
      getProduct: vi.fn(() => new Promise<Product>((resolve) => (answerProduct = resolve))),
      listStorefrontCollections: vi.fn(async () => [{ id: collection, name: "Cocina", active: true }]),
      getProductStorefront: vi.fn(async () => ({ published: true, collectionIds: [collection] })),
      setProductCollections: vi.fn(async () => ({})),
      setProductPublished: vi.fn(async () => ({})),
    };
    const { api } = setup({ productId: PRODUCT, webShop: true, api: shopApi });
    await waitFor(() => expect(shopApi.getProductStorefront).toHaveBeenCalled());
    await new Promise((resolve) => setTimeout(resolve, 0));
    answerProduct(saved);
    expect(await screen.findByLabelText("Mostrar en la tienda")).toHaveProperty("checked", true);
    await user.click(screen.getByRole("button", { name: "Guardar producto" }));
    await waitFor(() => expect(api.updateProduct).toHaveBeenCalled());
    expect(shopApi.setProductPublished).not.toHaveBeenCalled();
    expect(shopApi.setProductCollections).not.toHaveBeenCalled();
  });
});
