import { describe, expect, it, vi } from "vitest";
import { ApiClientError } from "../../core/api/errors";
import type { Product } from "../../core/records/products";
import { ids } from "../../test/recordFixtures";
import { product, productIds, summary, variant } from "./catalogFixtures";
import { loadKitOptions } from "./kitOptions";

describe("kit component options", () => {
  const products: Record<string, Product> = {
    [productIds.coffee]: product({
      variants: [variant({ title: "Rojo / M" }), variant({ id: productIds.redM, title: "Azul / L", status: "inactive" })],
    }),
    [productIds.tea]: product({ id: productIds.tea, name: "Caja regalo", catalogKind: "bundle" }),
    [ids.sale]: product({ id: ids.sale, name: "Corte", catalogKind: "service" }),
  };

  it.each([
    [null, false],
    ["next", true],
  ])("labels active variants of goods and kits, skips services and unreadable products (next cursor %s)", async (nextCursor, capped) => {
    const api = {
      listProducts: vi.fn(async () => ({
        data: [summary(), summary({ id: productIds.tea }), summary({ id: ids.sale }), summary({ id: ids.user })],
        nextCursor,
      })),
      getProduct: vi.fn(async (_org: string, id: string) => {
        const found = products[id];
        if (!found) throw new ApiClientError(404, "not_found", "No existe");
        return found;
      }),
    };
    const loaded = await loadKitOptions(api, ids.org);
    expect(api.listProducts).toHaveBeenCalledWith(ids.org, { status: "active", limit: 100 });
    expect(loaded).toEqual({
      options: [
        { variantId: ids.variant, label: "Café molido 500 g · Rojo / M" },
        { variantId: ids.variant, label: "Caja regalo · Default · kit" },
      ],
      capped,
    });
  });
});
