// A save as steps that can be resumed: the product is created once, opening
// stock is sent once per variant under an id kept across retries, photos are
// uploaded once each, and the remaining steps follow. A failed step keeps what
// was done; pressing "Guardar" again continues from there.
import type { ShellApiClient } from "../../core/modules/contract";
import { parseProduct, type Product } from "../../core/records/products";
import { comboKey } from "./combinations";
import type { PhotoItem } from "./editorForm";
import { stockToSend } from "./editorRules";

export type SaveApi = Pick<
  ShellApiClient,
  | "createProduct"
  | "updateProduct"
  | "openInventory"
  | "uploadProductImage"
  | "saveProductImages"
  | "setProductCollections"
  | "setProductPublished"
>;

export interface SaveProgress {
  /** The product this editor created; later attempts reuse it. */
  created: Product | null;
  /** Initial stock frozen at the first attempt: the warehouse and the quantity per combination key ("" for a simple product). */
  frozenStock: { warehouseId: string; quantities: Record<string, string> } | null;
  /** Opening-stock operation id per variant, kept across retries. */
  openingIds: Record<string, string>;
  /** Variants whose opening stock the service confirmed. */
  opened: string[];
  /** Keys of the photos already uploaded, by local photo id. */
  uploaded: Record<string, string>;
  /** The product as last saved (update reply or the created one). */
  saved: Product | null;
}

export const NO_PROGRESS: SaveProgress = { created: null, frozenStock: null, openingIds: {}, opened: [], uploaded: {}, saved: null };

export type SaveStage = "editing" | "created";
/** Once created the fields lock and only the remaining steps run. */
export const stageOf = (progress: SaveProgress): SaveStage => (progress.created ? "created" : "editing");

export interface ShopChoice {
  /** The stored shop record; null when the product has none yet. */
  stored: { published: boolean; collectionIds: string[] } | null;
  published: boolean;
  collectionIds: string[];
}

export interface SaveRequest {
  organizationId: string;
  /** The product being edited; null for a new one. */
  existing: Product | null;
  body: Record<string, unknown>;
  /** A new product whose initial stock is to be opened (adjust inventory). */
  opensStock: boolean;
  warehouseId: string;
  quantities: Record<string, string>;
  photos: readonly PhotoItem[];
  /** Shop choices, or null when the shop data did not load (nothing is saved there). */
  shop: ShopChoice | null;
  /** Savers of the panels filled by other modules (fiscal data, wholesale), run last. */
  panels: readonly ((productId: string) => Promise<void>)[];
  newId: () => string;
  onStep?: (text: string) => void;
}

export const PHOTOS_FAILED = "No pudimos guardar las fotos. Conservamos tu selección: pulsa Guardar para reintentar.";
export const CREATED_PREFIX = "El producto ya se creó, pero falta completar un paso. Vuelve a pulsar Guardar para reintentar. ";

export class PhotoSaveError extends Error {
  constructor(readonly reason: unknown) {
    super(PHOTOS_FAILED);
  }
}

const keyOf = (reply: unknown): string | null => {
  if (reply && typeof reply === "object" && "key" in reply && typeof reply.key === "string") return reply.key;
  return null;
};

/**
 * Runs the save from where `progress` stands. `keep` receives the progress
 * after every step, so a failure leaves it where the next attempt resumes.
 */
export async function runSave(
  api: SaveApi,
  request: SaveRequest,
  start: SaveProgress,
  keep: (progress: SaveProgress) => void,
): Promise<Product> {
  let progress = start;
  const advance = (next: Partial<SaveProgress>) => {
    progress = { ...progress, ...next };
    keep(progress);
  };
  const org = request.organizationId;

  let product: Product;
  if (request.existing) {
    product = parseProduct(await api.updateProduct(org, request.existing.id, request.body));
  } else if (progress.created) {
    product = progress.saved ?? progress.created;
  } else {
    const frozenStock = request.opensStock ? { warehouseId: request.warehouseId, quantities: { ...request.quantities } } : null;
    advance({ frozenStock });
    product = parseProduct(await api.createProduct(org, request.body));
    advance({ created: product, saved: product });
  }
  advance({ saved: product });

  const frozen = progress.frozenStock;
  if (!request.existing && frozen && product.trackInventory) {
    for (const variant of product.variants) {
      if (progress.opened.includes(variant.id)) continue;
      const key = product.productType === "simple" ? "" : comboKey(variant.values);
      const quantity = stockToSend(frozen.quantities[key] ?? "");
      if (quantity === null) continue;
      const operationId = progress.openingIds[variant.id] ?? request.newId();
      advance({ openingIds: { ...progress.openingIds, [variant.id]: operationId } });
      await api.openInventory(org, { operationId, warehouseId: frozen.warehouseId, variantId: variant.id, quantity });
      advance({ opened: [...progress.opened, variant.id] });
    }
  }

  const storedKeys = (product.images ?? []).map((image) => image.key);
  const hadPhoto = storedKeys.length > 0 || product.imageUrl !== null;
  const pending = request.photos.filter((photo) => !photo.key && !progress.uploaded[photo.localId]);
  try {
    let index = 0;
    for (const photo of request.photos) {
      if (photo.key || progress.uploaded[photo.localId] || !photo.file) continue;
      index += 1;
      request.onStep?.(`Subiendo foto ${index} de ${pending.length}…`);
      const key = keyOf(await api.uploadProductImage(org, product.id, photo.file));
      if (!key) throw new Error("La respuesta de la foto no trae su clave.");
      advance({ uploaded: { ...progress.uploaded, [photo.localId]: key } });
    }
    const keys = request.photos.map((photo) => photo.key ?? progress.uploaded[photo.localId]).filter((key): key is string => !!key);
    const changed = keys.length !== storedKeys.length || keys.some((key, i) => key !== storedKeys[i]) || (keys.length === 0 && hadPhoto);
    if (changed && (keys.length > 0 || hadPhoto)) {
      product = parseProduct(await api.saveProductImages(org, product.id, keys));
      advance({ saved: product });
    }
  } catch (reason) {
    throw new PhotoSaveError(reason);
  }

  if (request.shop) {
    const { stored, published, collectionIds } = request.shop;
    const sameSet =
      stored && stored.collectionIds.length === collectionIds.length && stored.collectionIds.every((id) => collectionIds.includes(id));
    if (!sameSet) await api.setProductCollections(org, product.id, collectionIds);
    if (stored ? stored.published !== published : published) await api.setProductPublished(org, product.id, published);
  }
  for (const save of request.panels) await save(product.id);
  return product;
}
