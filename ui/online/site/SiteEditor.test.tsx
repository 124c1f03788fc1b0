import { render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import { SiteEditor } from "./SiteEditor";
import type { SiteApiClient } from "./siteApi";

const settings = {
  slug: "luna",
  businessPublicName: "Luna",
  enabled: true,
  template: "modern",
  previewToken: "tok-1",
  draftConfig: null,
  draftMediaKeys: { logoUrl: null, heroImageUrl: null },
  publishedVersion: 2,
  publishedAt: "2027-01-02T10:00:00.000Z",
  publishedConfig: null,
};

function client(over: Partial<Record<keyof SiteApiClient, ReturnType<typeof vi.fn>>> = {}) {
  const fake = {
    getPublicSiteSettings: vi.fn().mockResolvedValue(settings),
    listPublicSiteBanners: vi.fn().mockResolvedValue([]),
    getPublicSitePreview: vi
      .fn()
      .mockResolvedValue({ currency: "MXN", products: [{ name: "Pan dulce", price: "12.5000" }], collections: [], services: [] }),
    getShopConfiguration: vi.fn().mockRejectedValue(new Error("sin tienda")),
    savePublicSiteDraft: vi.fn().mockResolvedValue(settings),
    publishPublicSite: vi.fn().mockResolvedValue({ version: 3, publishedAt: "2027-01-03T10:00:00.000Z" }),
    uploadOrganizationLogo: vi.fn(),
    uploadPublicSiteMedia: vi.fn(),
    createPublicSiteBanner: vi.fn(),
    updatePublicSiteBanner: vi.fn(),
    deletePublicSiteBanner: vi.fn(),
    ...over,
  };
  return { fake, api: fake as unknown as SiteApiClient };
}

const renderEditor = (api: SiteApiClient) =>
  render(<SiteEditor apiClient={api} organizationId="org-1" siteUrl="http://127.0.0.1:3002" canManage canManageShop />);

afterEach(() => vi.restoreAllMocks());

describe("site editor screen", () => {
  it("previews the real catalogue and offers the browser only while nothing is unsaved", async () => {
    const user = userEvent.setup();
    renderEditor(client().api);
    expect(await screen.findByText("Pan dulce")).toBeTruthy();
    expect(screen.getByText(/Publicado \(v2\)/)).toBeTruthy();
    await user.click(screen.getByRole("button", { name: /Vista previa y publicar/ }));
    const link = screen.getByRole("link", { name: "Ver en navegador" });
    expect(link.getAttribute("href")).toBe("http://127.0.0.1:3002/site/luna?preview_token=tok-1");
    expect(screen.getByRole("link", { name: "Ver página publicada" }).getAttribute("href")).toBe("http://127.0.0.1:3002/site/luna");
    await user.click(screen.getByRole("button", { name: /Contenido/ }));
    await user.type(screen.getByLabelText("Título principal"), "!");
    await user.click(screen.getByRole("button", { name: /Vista previa y publicar/ }));
    expect(screen.queryByRole("link", { name: "Ver en navegador" })).toBeNull();
  });

  it("refuses to publish an incomplete site without asking, and publishes after the confirmation", async () => {
    const user = userEvent.setup();
    const { fake, api } = client({
      getPublicSiteSettings: vi.fn().mockResolvedValue({ ...settings, slug: null, businessPublicName: null, publishedVersion: 0 }),
    });
    const confirm = vi.spyOn(window, "confirm").mockReturnValue(true);
    renderEditor(api);
    await user.click(await screen.findByRole("button", { name: "Publicar" }));
    expect(screen.getByText("No podemos publicar todavía. Falta: Nombre de la tienda, Dirección de la página.")).toBeTruthy();
    expect(confirm).not.toHaveBeenCalled();
    await user.click(screen.getByRole("button", { name: /Contenido/ }));
    await user.type(screen.getByLabelText("Nombre público del negocio"), "Panadería Luna");
    await user.click(screen.getByRole("button", { name: "Publicar" }));
    await waitFor(() => expect(fake.publishPublicSite).toHaveBeenCalledTimes(1));
    expect(fake.publishPublicSite.mock.calls[0]?.[1]).toMatchObject({ slug: "panaderia-luna", businessPublicName: "Panadería Luna" });
    expect(await screen.findByText("¡Sitio publicado con éxito! Versión 3 ya está en vivo.")).toBeTruthy();
  });

  it("warns about a button colour pair below the AA contrast while the owner picks it", async () => {
    const user = userEvent.setup();
    renderEditor(client().api);
    await user.click(await screen.findByRole("button", { name: /Tu marca/ }));
    await user.click(screen.getByRole("button", { name: "Opciones avanzadas de marca" }));
    await user.type(screen.getByLabelText("Color de botones"), "#dcf263");
    expect(screen.queryByText(/contraste AA/)).toBeNull();
    await user.type(screen.getByLabelText("Color del texto de botones"), "#ffffff");
    expect(await screen.findByText("Estos colores necesitan contraste AA (4.5:1). Elige otra combinación.")).toBeTruthy();
  });
});
