import "../../kit/testSupport";
import { render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import * as files from "../../core/files/fileTransfer";
import { ApiClientError } from "../../core/api/errors";
import { at, ids } from "../../test/recordFixtures";
import { capabilityInputs } from "../../test/capabilityInputs";
import { catalogCapabilities } from "./capabilities";
import { analysis, importRow, inventoryRow, movement, product, productIds, summary, warehouse } from "./catalogFixtures";
import type { CatalogApi } from "./catalogLoad";
import { CatalogScreen } from "./CatalogScreen";

const OWNER = ["products.manage", "inventory.view", "inventory.adjust", "sales.create"];
const unit = {
  id: ids.user,
  organizationId: ids.org,
  code: "PZA",
  name: "Pieza",
  symbol: "pza",
  allowsFractionalQuantity: false,
  status: "active" as const,
};
const priceList = {
  id: ids.priceList,
  organizationId: ids.org,
  name: "Menudeo",
  code: "RETAIL",
  isDefault: true,
  status: "active" as const,
};

function fakeApi() {
  const tea = summary({ id: productIds.tea, name: "Té verde", primaryCode: null });
  return {
    listProducts: vi.fn<CatalogApi["listProducts"]>(async (_org, filter = {}) =>
      filter.cursor === "page-2" ? { data: [tea], nextCursor: null } : { data: [summary()], nextCursor: "page-2" },
    ),
    getProduct: vi.fn<CatalogApi["getProduct"]>(async (_org, id) => product(id === productIds.tea ? { id, name: "Té verde" } : { id })),
    listCategories: vi.fn<CatalogApi["listCategories"]>(async () => []),
    listBrands: vi.fn<CatalogApi["listBrands"]>(async () => []),
    listUnits: vi.fn<CatalogApi["listUnits"]>(async () => [unit]),
    listPriceLists: vi.fn<CatalogApi["listPriceLists"]>(async () => [priceList]),
    createUnit: vi.fn<CatalogApi["createUnit"]>(async () => unit),
    createPriceList: vi.fn<CatalogApi["createPriceList"]>(async () => priceList),
    listWarehouses: vi.fn<CatalogApi["listWarehouses"]>(async () => [
      warehouse(),
      warehouse({ id: productIds.otherWarehouse, branchId: ids.user }),
    ]),
    listInventoryTotals: vi.fn<CatalogApi["listInventoryTotals"]>(async () => ({
      data: [{ productId: productIds.coffee, variantId: ids.variant, quantity: "2.5000" }],
    })),
    listInventory: vi.fn<CatalogApi["listInventory"]>(async () => ({ data: [inventoryRow("2.5000")], nextCursor: null })),
    listInventoryMovements: vi.fn<CatalogApi["listInventoryMovements"]>(async () => ({
      data: [movement("2026-01-31T18:00:00Z", { quantityDelta: "-1.0000", resultingQuantity: "2.5000", type: "sale" }), movement(at)],
      nextCursor: null,
    })),
    adjustInventory: vi.fn<CatalogApi["adjustInventory"]>(async () => ({ replayed: false })),
    exportProducts: vi.fn<CatalogApi["exportProducts"]>(async () => new Blob(["xlsx"])),
    analyzeProductImport: vi.fn<CatalogApi["analyzeProductImport"]>(async () =>
      analysis([importRow(2), importRow(3, { decision: "pending", issues: ["Código repetido: PL-2"] })]),
    ),
    confirmProductImport: vi.fn<CatalogApi["confirmProductImport"]>(async () => ({
      importedProducts: 1,
      importedVariants: 1,
      read: 2,
      replayed: 0,
      pending: 0,
      excluded: 1,
      conflicts: [],
      warnings: ["Sin costo en la fila 2"],
    })),
    getProductStorefront: vi.fn<CatalogApi["getProductStorefront"]>(async () => ({ published: false, collectionIds: [] })),
    setProductPublished: vi.fn<CatalogApi["setProductPublished"]>(async () => ({})),
    setProductCollections: vi.fn<CatalogApi["setProductCollections"]>(async () => ({})),
    getShopVariantVisibility: vi.fn<CatalogApi["getShopVariantVisibility"]>(async () => ({ isPublished: false })),
    setShopVariantVisibility: vi.fn<CatalogApi["setShopVariantVisibility"]>(async () => ({})),
    listStorefrontCollections: vi.fn<CatalogApi["listStorefrontCollections"]>(async () => []),
    createStorefrontCollection: vi.fn<CatalogApi["createStorefrontCollection"]>(async () => ({ id: "c-new", name: "Nueva", active: true })),
  } satisfies CatalogApi;
}

function show(
  api: CatalogApi,
  permissions = OWNER,
  extra: { createProduct?: boolean; onNavigate?: (target: string) => void; entry?: number } = {},
) {
  const can = catalogCapabilities(capabilityInputs(permissions), "products");
  const screenAt = (entry: number) => (
    <CatalogScreen
      api={api}
      organizationId={ids.org}
      branchId={ids.branch}
      can={can}
      createProduct={extra.createProduct ?? false}
      onCreateProductHandled={() => undefined}
      entry={entry}
      onNavigate={extra.onNavigate ?? (() => undefined)}
      onAssistant={null}
    />
  );
  const view = render(screenAt(extra.entry ?? 0));
  return { followedAgain: (entry: number) => view.rerender(screenAt(entry)) };
}

const detail = () => screen.findByRole("region", { name: "Detalle de Café molido 500 g" });

afterEach(() => vi.restoreAllMocks());

describe("CatalogScreen", () => {
  it("lists a page with stock, opens the first product and pages with the cursor stack", async () => {
    const api = fakeApi();
    show(api);
    expect(await screen.findByText(/Stock 2\.5/)).toBeTruthy();
    expect(within(await detail()).getByText("Stock total: 2.5")).toBeTruthy();
    expect(screen.getByText("1 producto en esta página")).toBeTruthy();
    expect(api.listProducts).toHaveBeenLastCalledWith(ids.org, { limit: 20 });

    await userEvent.click(screen.getByRole("button", { name: "Siguiente" }));
    expect(await screen.findByRole("region", { name: "Detalle de Té verde" })).toBeTruthy();
    expect(api.listProducts).toHaveBeenLastCalledWith(ids.org, { limit: 20, cursor: "page-2" });
    expect(screen.getByRole("button", { name: "Siguiente" })).toHaveProperty("disabled", true);

    await userEvent.selectOptions(screen.getByLabelText("Estado"), "archived");
    await waitFor(() => expect(api.listProducts).toHaveBeenLastCalledWith(ids.org, { limit: 20, status: "archived" }));
    expect(await detail()).toBeTruthy();
    expect(screen.getByRole("button", { name: "Anterior" })).toHaveProperty("disabled", true);
  });

  it("reads the list again when a link leads to it while on view, keeping its filters", async () => {
    const api = fakeApi();
    const { followedAgain } = show(api, OWNER, { entry: 3 });
    await userEvent.selectOptions(await screen.findByLabelText("Estado"), "archived");
    await waitFor(() => expect(api.listProducts).toHaveBeenLastCalledWith(ids.org, { limit: 20, status: "archived" }));
    const before = api.listProducts.mock.calls.length;
    api.listProducts.mockResolvedValue({ data: [summary({ name: "Gorra importada" })], nextCursor: null });
    followedAgain(4);
    expect(await screen.findByText("Gorra importada")).toBeTruthy();
    expect(api.listProducts).toHaveBeenCalledTimes(before + 1);
    expect(api.listProducts).toHaveBeenLastCalledWith(ids.org, { limit: 20, status: "archived" });
  });

  it("adjusts stock: blocks a result below zero, resends a lost request under its id, a changed one under a new id, then shows the history", async () => {
    const api = fakeApi();
    show(api);
    await userEvent.click(within(await detail()).getByRole("button", { name: "Ajustar stock" }));
    const dialog = screen.getByRole("dialog");
    await userEvent.selectOptions(within(dialog).getByLabelText("Movimiento"), "out");
    await userEvent.type(within(dialog).getByLabelText("Cantidad"), "3");
    expect(within(dialog).getByText("Movimiento: −3 · Resultante: −0.5")).toBeTruthy();
    const register = within(dialog).getByRole("button", { name: "Registrar movimiento" });
    expect(register).toHaveProperty("disabled", true);

    await userEvent.clear(within(dialog).getByLabelText("Cantidad"));
    await userEvent.type(within(dialog).getByLabelText("Cantidad"), "2");
    api.adjustInventory.mockRejectedValueOnce(new TypeError("Failed to fetch"));
    await userEvent.click(register);
    expect(await within(dialog).findByText("No pudimos registrar el movimiento.")).toBeTruthy();
    api.adjustInventory.mockRejectedValueOnce(new TypeError("Failed to fetch"));
    await userEvent.click(register);
    await within(dialog).findByText("No pudimos registrar el movimiento.");
    await userEvent.selectOptions(within(dialog).getByLabelText("Movimiento"), "in");
    await userEvent.click(register);
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());

    const [lost, retry, changed] = api.adjustInventory.mock.calls.map((call) => call[1]);
    expect(lost).toMatchObject({
      warehouseId: ids.warehouse,
      variantId: ids.variant,
      direction: "out",
      quantity: "2",
      reasonCode: "count_correction",
    });
    expect(retry!.operationId).toBe(lost!.operationId);
    expect(changed).toMatchObject({ direction: "in" });
    expect(changed!.operationId).not.toBe(lost!.operationId);
    await waitFor(() => expect(api.getProduct).toHaveBeenCalledTimes(2));

    await userEvent.click(within(await detail()).getByRole("tab", { name: "Historial" }));
    const history = await screen.findByRole("list", { name: "Movimientos recientes" });
    expect(
      within(history)
        .getAllByRole("listitem")
        .map((item) => item.textContent),
    ).toEqual([
      expect.stringMatching(/Café molido 500 g · Entrada .*\+3Saldo 5$/),
      expect.stringMatching(/Café molido 500 g · Venta .*−1Saldo 2\.5$/),
    ]);
    expect(api.listInventoryMovements).toHaveBeenCalledWith(ids.org, { variantId: ids.variant, limit: 20 });
  });

  it("a refused adjustment shows the service's message and draws a new id", async () => {
    const api = fakeApi();
    show(api);
    await userEvent.click(within(await detail()).getByRole("button", { name: "Ajustar stock" }));
    const dialog = screen.getByRole("dialog");
    await userEvent.type(within(dialog).getByLabelText("Cantidad"), "1");
    api.adjustInventory.mockRejectedValueOnce(new ApiClientError(422, "invalid", "El almacén no está activo."));
    await userEvent.click(within(dialog).getByRole("button", { name: "Registrar movimiento" }));
    await within(dialog).findByText("El almacén no está activo.");
    await userEvent.click(within(dialog).getByRole("button", { name: "Registrar movimiento" }));
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    const [refused, again] = api.adjustInventory.mock.calls.map((call) => call[1]);
    expect(again!.operationId).not.toBe(refused!.operationId);
  });

  it("creates only the missing unit for the base setup, after which the prompt goes", async () => {
    const api = fakeApi();
    api.listUnits.mockResolvedValueOnce([{ ...unit, status: "inactive" }]);
    show(api);
    await userEvent.click(await screen.findByRole("button", { name: "Crear configuración inicial" }));
    await waitFor(() => expect(screen.queryByText("Configura la base del catálogo")).toBeNull());
    expect(api.createUnit).toHaveBeenCalledWith(ids.org, { code: "PZA", name: "Pieza", symbol: "pza", allowsFractionalQuantity: false });
    expect(api.createPriceList).not.toHaveBeenCalled();
    expect(screen.getByRole("button", { name: "Nuevo producto" })).toHaveProperty("disabled", false);
  });

  it("opened to create a product shows the editor's place once the list has loaded", async () => {
    const api = fakeApi();
    show(api, OWNER, { createProduct: true });
    expect(await screen.findByRole("heading", { name: "Nuevo producto" })).toBeTruthy();
    expect(
      await screen.findByText("1 opciones para componentes de kits. Sólo se consideran los primeros 100 productos activos."),
    ).toBeTruthy();
  });

  it("exports under the day's UTC name", async () => {
    vi.useFakeTimers({ toFake: ["Date"] });
    vi.setSystemTime(new Date("2026-03-02T05:30:00Z"));
    const save = vi.spyOn(files, "saveFile").mockImplementation(() => undefined);
    const api = fakeApi();
    show(api);
    await userEvent.click(await screen.findByRole("button", { name: "Importar / Exportar" }));
    await userEvent.click(screen.getByRole("button", { name: "Exportar catálogo XLSX" }));
    expect(await screen.findByText("Archivo exportado correctamente ✓")).toBeTruthy();
    expect(save).toHaveBeenCalledWith(expect.any(Blob), "VESKAR_catalogo_2026-03-02.xlsx");
    vi.useRealTimers();
  });

  it("imports: analyses the picked file, filters conflicts, sends the review and shows the report", async () => {
    const api = fakeApi();
    show(api);
    await userEvent.click(await screen.findByRole("button", { name: "Importar / Exportar" }));
    const picker = document.querySelector<HTMLInputElement>('input[type="file"]')!;
    await userEvent.upload(picker, new File(["Nombre,Precio\n"], "productos.pdf", { type: "application/pdf" }), { applyAccept: false });
    expect(await screen.findByText("Tipo de archivo no permitido. Usa .xlsx, .xls, .csv, .tsv.")).toBeTruthy();

    const file = new File(["Nombre,Código,Precio\nPlayera,PL-2,199\n"], "productos.csv", { type: "text/csv" });
    await userEvent.upload(picker, file);
    expect(await screen.findByText("Ropa · Sugerencia: Categoría · Confianza alta")).toBeTruthy();
    expect(screen.getAllByText("alta", { selector: ".vk-catalog__cell span" }).length).toBeGreaterThan(0);
    expect(api.analyzeProductImport).toHaveBeenCalledWith(ids.org, file);

    await userEvent.click(screen.getByRole("button", { name: "Conflictos" }));
    expect(screen.getByText("1–1 de 1")).toBeTruthy();
    await userEvent.selectOptions(screen.getByLabelText("Decisión de la fila 3"), "exclude");
    expect(screen.getByText("1–1 de 1")).toBeTruthy();
    await userEvent.selectOptions(screen.getByLabelText("Uso de Ropa"), "category");
    await userEvent.click(screen.getByRole("button", { name: "Confirmar e importar listos" }));

    expect(await screen.findByText("Importación completada ✓")).toBeTruthy();
    expect(
      screen.getByText(
        "1 productos creados · 1 variantes · 2 filas procesadas · 0 ya importadas · 0 pendientes · 1 excluidas · 0 conflictos",
      ),
    ).toBeTruthy();
    expect(screen.getByText("Aviso: Sin costo en la fila 2")).toBeTruthy();
    expect(api.confirmProductImport).toHaveBeenCalledWith(ids.org, file, "imp-1", ids.warehouse, [
      { sourceRow: 2, decision: "import", departmentTarget: "category" },
      { sourceRow: 3, decision: "exclude", departmentTarget: "category" },
    ]);

    await userEvent.click(screen.getByRole("button", { name: "Importar otro archivo" }));
    expect(screen.queryByText("Importación completada ✓")).toBeNull();
  });
});
