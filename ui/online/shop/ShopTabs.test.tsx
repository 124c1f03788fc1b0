import "../../kit/testSupport";
import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import { CollectionsTab } from "./CollectionsTab";
import { DEFAULT_SETTINGS } from "./shopForm";
import { ShopSettingsTab } from "./ShopSettingsTab";

const configuration = (settings: unknown) => ({
  settings,
  branches: [{ id: "b-centro", name: "Centro" }],
  priceLists: [{ id: "l-menudeo", name: "Menudeo" }],
  currency: "MXN",
  publicSiteActive: false,
  hasShop: false,
  issues: ["No hay productos publicados en la tienda."],
});

describe("shop settings tab", () => {
  it("refuses to save with a branch no longer offered, then saves the address typed from the name", async () => {
    const saved = { ...DEFAULT_SETTINGS, enabled: true, publicName: "Vieja", slug: "vieja", branchId: "b-gone", priceListId: "l-menudeo" };
    const api = {
      getShopConfiguration: vi.fn(async () => configuration(saved)),
      saveShopSettings: vi.fn(async () => saved),
    };
    // The configuration read again after saving reports the shop as on.
    api.getShopConfiguration.mockResolvedValueOnce(configuration(saved)).mockResolvedValue({ ...configuration(saved), hasShop: true });
    render(<ShopSettingsTab apiClient={api} organizationId="org" siteUrl="https://veskar.mx" />);
    const user = userEvent.setup();

    expect(await screen.findByRole("option", { name: "Sucursal asignada no disponible" })).toBeTruthy();
    expect(screen.getByText("La sucursal asignada está inactiva o no está disponible.")).toBeTruthy();
    expect(screen.getByText("No hay productos publicados en la tienda.")).toBeTruthy();
    const save = screen.getByRole("button", { name: "Guardar tienda en línea" });
    expect(save).toHaveProperty("disabled", true);

    await user.selectOptions(screen.getByLabelText("Sucursal de venta"), "b-centro");
    const address = screen.getByLabelText("Dirección web de la tienda");
    await user.clear(address);
    await user.type(address, "--Tienda Peña!!");
    await user.tab();
    expect(address).toHaveProperty("value", "tienda-pena");
    expect(screen.getByText(/Cambiar la dirección web deja de funcionar/)).toBeTruthy();
    expect(screen.getByText("https://veskar.mx/shop/tienda-pena")).toBeTruthy();

    await user.click(save);
    expect(await screen.findByText("Configuración guardada. Tienda en línea: Activa.")).toBeTruthy();
    expect(api.saveShopSettings).toHaveBeenCalledWith("org", expect.objectContaining({ slug: "tienda-pena", branchId: "b-centro" }));
  });
});

describe("collections tab", () => {
  it("keeps Guardar disabled for a name of spaces and replaces the collection with the reply", async () => {
    const despensa = { id: "c1", name: "Despensa", active: true, description: null, sortOrder: 0 };
    const api = {
      listStorefrontCollections: vi.fn(async () => [despensa]),
      createStorefrontCollection: vi.fn(async () => ({ ...despensa, id: "c2", name: "Navidad" })),
      updateStorefrontCollection: vi.fn(async () => ({ ...despensa, active: false })),
    };
    render(<CollectionsTab apiClient={api} organizationId="org" />);
    const user = userEvent.setup();
    await user.click(await screen.findByRole("button", { name: "Renombrar Despensa" }));
    const field = screen.getByLabelText("Nuevo nombre de colección");
    await user.clear(field);
    await user.type(field, "   ");
    expect(screen.getByRole("button", { name: "Guardar" })).toHaveProperty("disabled", true);
    await user.click(screen.getByRole("button", { name: "Cancelar" }));

    await user.click(screen.getByRole("button", { name: "Desactivar Despensa" }));
    expect(await screen.findByText("Inactiva")).toBeTruthy();
    expect(api.updateStorefrontCollection).toHaveBeenCalledWith("org", "c1", {
      name: "Despensa",
      description: null,
      active: false,
      sortOrder: 0,
    });

    await user.click(screen.getByRole("button", { name: "+ Nueva colección" }));
    await user.type(screen.getByLabelText(/^Nombre/), " Navidad ");
    await user.click(screen.getByRole("button", { name: "Crear" }));
    expect(await screen.findByText("Navidad")).toBeTruthy();
    expect(api.createStorefrontCollection).toHaveBeenCalledWith("org", { name: "Navidad", description: null });
  });
});
