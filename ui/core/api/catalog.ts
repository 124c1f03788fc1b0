// Catalog: products, their photos, master data lists and the spreadsheet imports.
import { Brand, Category, PriceList, Register, Unit, type Warehouse } from "../records/masterData";
import { Product, ProductSummaryPage, type ProductSummary } from "../records/products";
import type { Page } from "../records/common";
import { asGiven, call, multipart, nonEmptyMembers, org, path, reply, type Transport } from "./transport";
import type { JsonBody } from "./types";

export interface ProductFilter {
  search?: string;
  status?: string;
  kind?: string;
  wholesalePrice?: boolean | string;
  limit?: number;
  cursor?: string;
}

export function catalogOperations(t: Transport) {
  const get = <T>(p: string, read: (r: Response) => Promise<T>) => call(t, { method: "GET", path: p }, read);
  // Write and create bodies are sent as given until the product editor's records exist.
  const post = <T>(p: string, body: unknown, read: (r: Response) => Promise<T>) =>
    call(t, { method: "POST", path: p, body: asGiven(body) }, read);
  const put = <T>(p: string, body: unknown, read: (r: Response) => Promise<T>) =>
    call(t, { method: "PUT", path: p, body: asGiven(body) }, read);

  return {
    listProducts: (organizationId: string, filter: ProductFilter = {}): Promise<Page<ProductSummary>> =>
      get(
        path`${org(organizationId)}/products` +
          nonEmptyMembers(filter, ["search", "status", "kind", "wholesalePrice", "limit", "cursor"], { bareWhenEmpty: true }),
        reply.body(ProductSummaryPage),
      ),
    getProduct: (organizationId: string, productId: string): Promise<Product> =>
      get(path`${org(organizationId)}/products/${productId}`, reply.data(Product)),
    createProduct: (organizationId: string, input: JsonBody): Promise<Product> =>
      post(path`${org(organizationId)}/products`, input, reply.data(Product)),
    updateProduct: (organizationId: string, productId: string, input: JsonBody): Promise<Product> =>
      put(path`${org(organizationId)}/products/${productId}`, input, reply.data(Product)),
    saveProductImages: (organizationId: string, productId: string, keys: string[]): Promise<Product> =>
      put(path`${org(organizationId)}/products/${productId}/images`, { keys }, reply.data(Product)),
    /** The caller reads `key` from the reply. */
    uploadProductImage: (organizationId: string, productId: string, file: Blob): Promise<unknown> =>
      call(
        t,
        { method: "POST", path: path`${org(organizationId)}/products/${productId}/image`, body: multipart([["file", file]]) },
        reply.bodyUnchecked(),
      ),

    listCategories: (organizationId: string): Promise<Category[]> => get(path`${org(organizationId)}/categories`, reply.dataList(Category)),
    createCategory: (organizationId: string, input: JsonBody): Promise<Category> =>
      post(path`${org(organizationId)}/categories`, input, reply.data(Category)),
    listBrands: (organizationId: string): Promise<Brand[]> => get(path`${org(organizationId)}/brands`, reply.dataList(Brand)),
    createBrand: (organizationId: string, input: JsonBody): Promise<Brand> =>
      post(path`${org(organizationId)}/brands`, input, reply.data(Brand)),
    listUnits: (organizationId: string): Promise<Unit[]> => get(path`${org(organizationId)}/units`, reply.dataList(Unit)),
    createUnit: (organizationId: string, input: JsonBody): Promise<Unit> =>
      post(path`${org(organizationId)}/units`, input, reply.data(Unit)),
    listPriceLists: (organizationId: string): Promise<PriceList[]> =>
      get(path`${org(organizationId)}/price-lists`, reply.dataList(PriceList)),
    createPriceList: (organizationId: string, input: JsonBody): Promise<PriceList> =>
      post(path`${org(organizationId)}/price-lists`, input, reply.data(PriceList)),
    /** Not validated by design: the rows are used as the service sends them. */
    listWarehouses: (organizationId: string): Promise<Warehouse[]> =>
      get(path`${org(organizationId)}/warehouses`, reply.dataArrayUnchecked<Warehouse>()),
    listRegisters: (organizationId: string): Promise<Register[]> => get(path`${org(organizationId)}/registers`, reply.dataList(Register)),
    getVariantCost: (organizationId: string, variantId: string): Promise<unknown> =>
      get(path`${org(organizationId)}/variants/${variantId}/cost`, reply.dataUnchecked()),

    exportProducts: (organizationId: string): Promise<Blob> => get(path`${org(organizationId)}/products/export`, reply.file()),
    analyzeProductImport: (organizationId: string, file: Blob, mapping?: unknown): Promise<unknown> =>
      call(
        t,
        {
          method: "POST",
          path: path`${org(organizationId)}/products/import/analyze`,
          body: multipart([
            ...(mapping === undefined || mapping === null ? [] : [["mapping", JSON.stringify(mapping)] as [string, string]]),
            ["file", file],
          ]),
        },
        reply.dataUnchecked(),
      ),
    confirmProductImport: (
      organizationId: string,
      file: Blob,
      sourceImportId: string,
      warehouseId: string | null | undefined,
      rows: unknown,
      mapping?: unknown,
    ): Promise<unknown> =>
      call(
        t,
        {
          method: "POST",
          path: path`${org(organizationId)}/products/import/confirm`,
          body: multipart([
            ["review", JSON.stringify({ sourceImportId, warehouseId, rows, mapping })],
            ["file", file],
          ]),
        },
        reply.dataUnchecked(),
      ),
    analyzeServiceImport: (organizationId: string, file: Blob): Promise<unknown> =>
      call(
        t,
        { method: "POST", path: path`${org(organizationId)}/services/import/analyze`, body: multipart([["file", file]]) },
        reply.dataUnchecked(),
      ),
    confirmServiceImport: (organizationId: string, file: Blob, sourceImportId: string, rows: unknown): Promise<unknown> =>
      call(
        t,
        {
          method: "POST",
          path: path`${org(organizationId)}/services/import/confirm`,
          body: multipart([
            ["file", file],
            ["review", JSON.stringify({ sourceImportId, rows })],
          ]),
        },
        reply.dataUnchecked(),
      ),
  };
}
