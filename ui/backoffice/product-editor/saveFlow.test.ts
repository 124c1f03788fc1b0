import { describe, expect, it } from "vitest";
import type { Product } from "../../core/records/products";
import { comboKey } from "./combinations";
import type { PhotoItem } from "./editorForm";
import { NO_PROGRESS, PHOTOS_FAILED, runSave, stageOf, type SaveApi, type SaveProgress, type SaveRequest } from "./saveFlow";

const ORG = "o";
const V1 = "aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa";
const V2 = "bbbbbbbb-bbbb-4bbb-8bbb-bbbbbbbbbbbb";
const P = "cccccccc-cccc-4ccc-8ccc-cccccccccccc";

const product = (over: Partial<Product> = {}): Product => ({
  id: P,
  organizationId: "dddddddd-dddd-4ddd-8ddd-dddddddddddd",
  name: "Playera",
  description: null,
  imageUrl: null,
  imageKey: null,
  status: "active",
  images: [],
  productType: "variant",
  catalogKind: "stocked_product",
  categoryId: null,
  brandId: null,
  unitId: "eeeeeeee-eeee-4eee-8eee-eeeeeeeeeeee",
  trackInventory: true,
  allowFractionalQuantity: false,
  quantityPrecision: 0,
  isFavorite: false,
  taxTreatment: "taxable",
  taxRate: "0.1600",
  taxIncluded: true,
  options: [],
  variants: [V1, V2].map((id, i) => ({
    id,
    title: i ? "Azul / M" : "Azul / CH",
    isDefault: false,
    trackLots: false,
    status: "active",
    values: ["Azul", i ? "M" : "CH"],
    codes: [],
    prices: [],
    presentations: [],
    components: [],
    estimatedComponentCost: null,
  })),
  createdAt: "2026-01-01T00:00:00Z",
  updatedAt: "2026-01-01T00:00:00Z",
  ...over,
});

type Call = [string, ...unknown[]];

/** A fake service that records calls and fails the named steps once each. */
function fakeApi(failOnce: Set<string>) {
  const calls: Call[] = [];
  const maybeFail = (step: string) => {
    if (failOnce.delete(step)) throw new Error(`falló ${step}`);
  };
  let uploads = 0;
  const api: SaveApi = {
    createProduct: async (_org, body) => {
      calls.push(["create", body]);
      maybeFail("create");
      return product();
    },
    updateProduct: async (_org, id, body) => {
      calls.push(["update", id, body]);
      return product();
    },
    openInventory: async (_org, input) => {
      calls.push(["open", input.variantId, input.operationId, input.quantity, input.warehouseId]);
      maybeFail(`open:${String(input.variantId)}`);
      return {};
    },
    uploadProductImage: async () => {
      uploads += 1;
      calls.push(["upload", uploads]);
      maybeFail(`upload:${uploads}`);
      return { key: `products/${uploads}.png` };
    },
    saveProductImages: async (_org, _id, keys) => {
      calls.push(["images", keys]);
      return product({ images: keys.map((key) => ({ key, url: null })) });
    },
    setProductCollections: async (_org, _id, ids) => {
      calls.push(["collections", ids]);
      return {};
    },
    setProductPublished: async (_org, _id, published) => {
      calls.push(["published", published]);
      return {};
    },
  };
  return { api, calls };
}

const photo = (localId: string, key: string | null = null): PhotoItem => ({
  localId,
  key,
  previewUrl: "blob:x",
  file: key ? null : new File([new Uint8Array([1])], `${localId}.png`, { type: "image/png" }),
});

let ids = 0;
const request = (over: Partial<SaveRequest> = {}): SaveRequest => ({
  organizationId: ORG,
  existing: null,
  body: { name: "Playera" },
  opensStock: true,
  warehouseId: "w1",
  quantities: { [comboKey(["Azul", "CH"])]: "3", [comboKey(["Azul", "M"])]: "0" },
  photos: [],
  shop: null,
  panels: [],
  newId: () => `op-${++ids}`,
  ...over,
});

/** Runs attempts until one succeeds (at most four), keeping the progress between them. */
async function attempts(api: SaveApi, req: SaveRequest) {
  let progress: SaveProgress = NO_PROGRESS;
  const errors: string[] = [];
  for (let i = 0; i < 4; i += 1) {
    try {
      const saved = await runSave(api, req, progress, (next) => (progress = next));
      return { saved, progress, errors };
    } catch (reason) {
      errors.push(reason instanceof Error ? reason.message : String(reason));
      expect(stageOf(progress)).toBe(progress.created ? "created" : "editing");
    }
  }
  throw new Error("never saved");
}

describe("a save resumed after a failure", () => {
  it.each([
    ["nothing fails", [], 1, 1],
    ["the creation is refused", ["create"], 2, 1],
    ["the opening stock fails after the creation", [`open:${V1}`], 1, 2],
  ])("%s: one product, one opening per variant under one id", async (_name, failures, creates, openCalls) => {
    const { api, calls } = fakeApi(new Set(failures));
    const { progress, errors } = await attempts(api, request());
    expect(errors).toHaveLength(failures.length);
    expect(calls.filter((call) => call[0] === "create")).toHaveLength(creates);
    const opens = calls.filter((call) => call[0] === "open");
    expect(opens).toHaveLength(openCalls);
    // Only the variant with a quantity is opened, always under the same id.
    expect(new Set(opens.map((call) => call[1]))).toEqual(new Set([V1]));
    expect(new Set(opens.map((call) => call[2])).size).toBe(1);
    expect(progress.opened).toEqual([V1]);
  });

  it("quantities and the warehouse are frozen at the first attempt", async () => {
    const { api, calls } = fakeApi(new Set([`open:${V1}`]));
    let progress: SaveProgress = NO_PROGRESS;
    await expect(runSave(api, request(), progress, (next) => (progress = next))).rejects.toThrow();
    expect(stageOf(progress)).toBe("created");
    const changed = request({ warehouseId: "w2", quantities: { [comboKey(["Azul", "CH"])]: "99" } });
    await runSave(api, changed, progress, (next) => (progress = next));
    const opens = calls.filter((call) => call[0] === "open");
    expect(opens.map((call) => [call[3], call[4]])).toEqual([
      ["3", "w1"],
      ["3", "w1"],
    ]);
  });

  it("photos already uploaded are not uploaded again; the list is saved in order", async () => {
    const { api, calls } = fakeApi(new Set(["upload:2"]));
    const photos = [photo("a"), photo("b"), photo("c")];
    const { errors, saved } = await attempts(api, request({ photos, opensStock: false }));
    expect(errors).toEqual([PHOTOS_FAILED]);
    expect(calls.filter((call) => call[0] === "create")).toHaveLength(1);
    expect(calls.filter((call) => call[0] === "upload")).toHaveLength(4);
    expect(calls.filter((call) => call[0] === "images")).toEqual([["images", ["products/1.png", "products/3.png", "products/4.png"]]]);
    expect(saved.images?.map((image) => image.key)).toEqual(["products/1.png", "products/3.png", "products/4.png"]);
  });

  it.each([
    ["stored photos reordered", [photo("b", "k2"), photo("a", "k1")], ["k1", "k2"], [["images", ["k2", "k1"]]]],
    ["the same photos", [photo("a", "k1"), photo("b", "k2")], ["k1", "k2"], []],
    ["every photo removed", [], ["k1"], [["images", []]]],
  ])("an edited product: %s", async (_name, photos, stored, expected) => {
    const { api, calls } = fakeApi(new Set());
    const existing = product({ images: stored.map((key) => ({ key, url: null })) });
    const apiWithStored: SaveApi = { ...api, updateProduct: async (...args) => (await api.updateProduct(...args), existing) };
    await runSave(apiWithStored, request({ existing, photos, opensStock: false }), NO_PROGRESS, () => undefined);
    expect(calls.filter((call) => call[0] === "images")).toEqual(expected);
    expect(calls.filter((call) => call[0] === "open")).toEqual([]);
  });

  it.each([
    [
      "no stored record, published",
      null,
      true,
      ["c1"],
      [
        ["collections", ["c1"]],
        ["published", true],
      ],
    ],
    ["no stored record, not published", null, false, [], [["collections", []]]],
    ["same set, flag changed", { published: true, collectionIds: ["c1", "c2"] }, false, ["c2", "c1"], [["published", false]]],
    ["nothing changed", { published: true, collectionIds: ["c1"] }, true, ["c1"], []],
  ])("shop: %s", async (_name, stored, published, collectionIds, expected) => {
    const { api, calls } = fakeApi(new Set());
    await runSave(api, request({ opensStock: false, shop: { stored, published, collectionIds } }), NO_PROGRESS, () => undefined);
    expect(calls.filter((call) => call[0] === "collections" || call[0] === "published")).toEqual(expected);
  });
});
