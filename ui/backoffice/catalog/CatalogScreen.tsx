// The catalog: the paged list beside the selected product's detail, the
// base setup, the import/export view and the editor's place. Stale list and
// detail replies are dropped; the stock adjustment keeps its operation id
// only while its request is unchanged and unconfirmed.
import { useCallback, useEffect, useReducer, useRef, useState } from "react";
import { serviceErrorText } from "../../core/actions/errorText";
import { writeOnce } from "../../core/actions/operationIds";
import { useActionGuard } from "../../core/actions/useActionGuard";
import { useOperationIdKeeper } from "../../core/actions/useOperationId";
import type { Page } from "../../core/records/common";
import type { InventoryMovement } from "../../core/records/inventory";
import type { Warehouse } from "../../core/records/masterData";
import type { ProductSummary } from "../../core/records/products";
import { parseStorefrontCollection } from "../../core/records/storefront";
import {
  canGoBack,
  canGoForward,
  currentCursor,
  cursorPagesReducer,
  initialCursorPages,
  pageNumber,
} from "../../core/requests/cursorPaging";
import { useLatestRequest } from "../../core/requests/latestOnly";
import { Button, Card } from "../../kit";
import { adjustmentRequest, currentQuantity, newAdjustment, quantityProblem, type AdjustmentForm } from "./adjustment";
import { AdjustStockDialog } from "./AdjustStockDialog";
import type { CatalogCapabilities } from "./capabilities";
import { CatalogHeader, CatalogList } from "./CatalogList";
import {
  baseReady,
  createBase,
  loadDetail,
  loadHistory,
  loadPage,
  loadReference,
  loadShop,
  loadTotals,
  loadWarehouses,
  type CatalogApi,
  type Detail,
  type Reference,
} from "./catalogLoad";
import { filtersKey, keptSelection, quantitiesByProduct, type ListFilters, type TotalRow } from "./catalogRules";
import { EditorSlot, type ProductEditorSlot } from "./EditorSlot";
import { ImportView } from "./ImportView";
import { ProductDetail } from "./ProductDetail";
import "./catalog.css";

export interface CatalogScreenProps {
  api: CatalogApi;
  organizationId: string;
  branchId: string;
  can: CatalogCapabilities;
  /** Opened from the sale screen's "Crear producto": the editor for a new product opens once. */
  createProduct: boolean;
  onCreateProductHandled: () => void;
  /** The shell's navigation count: a link followed to this screen while on view (an import elsewhere) reloads the list. */
  entry?: number;
  onNavigate: (target: string) => void;
  /** Opens the assistant with an import request; null when no assistant is installed. */
  onAssistant: (() => void) | null;
  /** The product editor, when one is installed. */
  editor?: ProductEditorSlot;
}

type View = { kind: "list" } | { kind: "import" } | { kind: "editor"; productId: string | null };

const LIST_FAILED = "No fue posible cargar el catálogo.";

export function CatalogScreen({
  api,
  organizationId,
  branchId,
  can,
  createProduct,
  onCreateProductHandled,
  entry = 0,
  onNavigate,
  onAssistant,
  editor,
}: CatalogScreenProps) {
  const mode = can.mode;
  const [view, setView] = useState<View>({ kind: "list" });
  const [searchText, setSearchText] = useState("");
  const [filters, setFilters] = useState<ListFilters>({ kind: can.kind, search: "", status: "" });
  const [pages, dispatchPages] = useReducer(cursorPagesReducer, filtersKey(filters), initialCursorPages);
  const [listTick, setListTick] = useState(0);
  const [rows, setRows] = useState<ProductSummary[] | null>(null);
  const [listError, setListError] = useState<string | null>(null);
  const [firstLoadDone, setFirstLoadDone] = useState(false);
  const [reference, setReference] = useState<Reference | null>(null);
  const [totals, setTotals] = useState<TotalRow[] | null>(null);
  const [warehouses, setWarehouses] = useState<Warehouse[]>([]);
  const [selectedId, setSelectedId] = useState<string | null>(null);
  const justSaved = useRef<string | null>(null);
  const [detailTick, setDetailTick] = useState(0);
  const [detail, setDetail] = useState<Detail | null>(null);
  const [detailError, setDetailError] = useState<string | null>(null);
  const [detailLoading, setDetailLoading] = useState(false);
  const [history, setHistory] = useState<InventoryMovement[] | null>(null);
  const [tab, setTab] = useState("summary");
  const [adjusting, setAdjusting] = useState<AdjustmentForm | null>(null);
  const [adjustError, setAdjustError] = useState<string | null>(null);
  const [shopError, setShopError] = useState<string | null>(null);
  const [setupError, setSetupError] = useState<string | null>(null);

  const adjustGuard = useActionGuard();
  const shopGuard = useActionGuard();
  const setupGuard = useActionGuard();
  const adjustKeeper = useOperationIdKeeper();
  const latestPage = useLatestRequest<Page<ProductSummary>>();
  const latestDetail = useLatestRequest<Detail>();
  const latestHistory = useLatestRequest<InventoryMovement[]>();

  const key = filtersKey(filters);
  const cursor = currentCursor(pages);

  const refreshSide = useCallback(() => {
    void loadReference(api, organizationId).then(setReference);
    if (can.viewInventory) void loadTotals(api, organizationId, branchId).then(setTotals);
  }, [api, organizationId, branchId, can.viewInventory]);

  useEffect(() => {
    if (view.kind !== "list") return;
    setRows(null);
    setListError(null);
    void latestPage(
      () => loadPage(api, organizationId, filters, cursor),
      (page) => {
        setRows(page.data);
        dispatchPages({ type: "loaded", query: key, nextCursor: page.nextCursor });
        const saved = justSaved.current;
        justSaved.current = null;
        setSelectedId((selected) => keptSelection(selected, page.data, saved));
        setFirstLoadDone(true);
      },
      (reason) => {
        setListError(serviceErrorText(reason, LIST_FAILED));
        setFirstLoadDone(true);
      },
    );
    // The list's side data follows every load but never holds it up.
    refreshSide();
  }, [api, organizationId, filters, cursor, key, listTick, entry, view.kind, latestPage, refreshSide]);

  useEffect(() => {
    if (!can.viewInventory && !can.adjustInventory) return;
    void loadWarehouses(api, organizationId, branchId).then(setWarehouses);
  }, [api, organizationId, branchId, can.viewInventory, can.adjustInventory]);

  useEffect(() => setTab("summary"), [selectedId]);

  useEffect(() => {
    setHistory(null);
    setShopError(null);
    if (!selectedId) {
      setDetail(null);
      setDetailError(null);
      return;
    }
    setDetailLoading(true);
    setDetailError(null);
    void latestDetail(
      () => loadDetail(api, organizationId, selectedId, { branchId, viewInventory: can.viewInventory, manageShop: can.webShop }),
      (found) => {
        setDetail(found);
        setDetailLoading(false);
      },
      (reason) => {
        setDetail(null);
        setDetailLoading(false);
        setDetailError(serviceErrorText(reason, ""));
      },
    );
  }, [api, organizationId, branchId, selectedId, detailTick, can.viewInventory, can.webShop, latestDetail]);

  const ready = reference !== null && baseReady(reference);

  // From the sale screen's "Crear producto": once, after the first load, when the base exists.
  useEffect(() => {
    if (!createProduct || !firstLoadDone || !ready) return;
    onCreateProductHandled();
    setView({ kind: "editor", productId: null });
  }, [createProduct, firstLoadDone, ready, onCreateProductHandled]);

  const applyFilters = (next: ListFilters) => {
    setFilters(next);
    dispatchPages({ type: "reset", query: filtersKey(next) });
  };

  // "Historial" reads when opened, and again after the detail reloads while it is open.
  const variantIds = detail?.product.variants.map((variant) => variant.id).join(",") ?? "";
  useEffect(() => {
    if (tab !== "history" || history !== null || variantIds === "") return;
    void latestHistory(() => loadHistory(api, organizationId, variantIds.split(",")), setHistory);
  }, [tab, history, variantIds, api, organizationId, latestHistory]);

  const openAdjust = () => {
    if (!detail) return;
    adjustKeeper.renew();
    setAdjustError(null);
    setAdjusting(newAdjustment(detail.product.variants, warehouses));
  };

  const registerMovement = () =>
    adjustGuard.run(async () => {
      if (!adjusting || !detail) return;
      const problem = quantityProblem(adjusting.quantity);
      if (problem) {
        setAdjustError(problem);
        return;
      }
      setAdjustError(null);
      const request = adjustmentRequest(adjusting);
      try {
        await writeOnce(adjustKeeper, request, (operationId) => api.adjustInventory(organizationId, { operationId, ...request }));
        setAdjusting(null);
        if (can.viewInventory) void loadTotals(api, organizationId, branchId).then(setTotals);
        setDetailTick((tick) => tick + 1);
      } catch (reason) {
        setAdjustError(serviceErrorText(reason, "No pudimos registrar el movimiento."));
      }
    });

  const shopWrite = (work: () => Promise<unknown>, failed: string) =>
    shopGuard.run(async () => {
      if (!detail) return;
      setShopError(null);
      try {
        await work();
        const shop = await loadShop(api, organizationId, detail.product);
        setDetail((current) => (current && current.product.id === detail.product.id ? { ...current, shop } : current));
      } catch (reason) {
        setShopError(serviceErrorText(reason, failed));
      }
    });

  const setupBase = () =>
    setupGuard.run(async () => {
      if (!reference) return;
      setSetupError(null);
      try {
        await createBase(api, organizationId, reference);
      } catch (reason) {
        setSetupError(serviceErrorText(reason, "No fue posible preparar el catálogo."));
      }
      setReference(await loadReference(api, organizationId));
    });

  if (view.kind === "import") {
    return (
      <ImportView
        api={api}
        organizationId={organizationId}
        warehouses={warehouses}
        canManage={can.manage}
        onBack={() => setView({ kind: "list" })}
        onImported={() => setListTick((tick) => tick + 1)}
      />
    );
  }
  if (view.kind === "editor" && editor && reference) {
    return editor({
      organizationId,
      mode,
      productId: view.productId,
      can,
      reference,
      warehouses,
      onReferenceChange: () => void loadReference(api, organizationId).then(setReference),
      onSaved: (productId) => {
        setView({ kind: "list" });
        justSaved.current = productId;
        setSelectedId(productId);
        setDetailTick((tick) => tick + 1);
        setListTick((tick) => tick + 1);
      },
      onCancel: () => setView({ kind: "list" }),
    });
  }
  if (view.kind === "editor") {
    return (
      <EditorSlot
        api={api}
        organizationId={organizationId}
        mode={mode}
        productName={view.productId === null ? null : (detail?.product.name ?? "")}
        canManage={can.manage}
        onCancel={() => setView({ kind: "list" })}
      />
    );
  }

  const byProduct = totals === null ? null : quantitiesByProduct(totals);
  const product = detail?.product ?? null;
  const adjustCurrent = adjusting && detail ? currentQuantity(detail.rows, adjusting.variantId, adjusting.warehouseId) : null;

  return (
    <div className="vk-screen vk-screen--stack vk-catalog">
      <CatalogHeader
        mode={mode}
        canManage={can.manage}
        canCreate={ready}
        onCreate={() => setView({ kind: "editor", productId: null })}
        onImportExport={() => setView({ kind: "import" })}
        onAssistant={onAssistant}
      />
      {reference !== null && !ready && can.manage ? (
        <Card title="Configura la base del catálogo">
          <p className="vk-catalog__muted">
            Crea Unidad Pieza y lista Menudeo para empezar. Puedes administrar más opciones cuando las necesites.
          </p>
          <Button variant="primary" busy={setupGuard.busy} onClick={() => void setupBase()}>
            {setupGuard.busy ? "Preparando…" : "Crear configuración inicial"}
          </Button>
          {setupError ? <p role="alert">{setupError}</p> : null}
        </Card>
      ) : null}
      <div className="vk-catalog__grid">
        <CatalogList
          mode={mode}
          rows={rows}
          loadError={listError}
          stockOf={can.viewInventory ? (productId) => (byProduct === null ? null : (byProduct.get(productId) ?? [])) : undefined}
          selectedId={selectedId}
          onSelect={setSelectedId}
          searchText={searchText}
          onSearchText={(text) => {
            setSearchText(text);
            // Clearing the search resets it at once.
            if (text === "" && filters.search !== "") applyFilters({ ...filters, search: "" });
          }}
          onSearch={() => applyFilters({ ...filters, search: searchText.trim() })}
          status={filters.status}
          onStatus={(status) => applyFilters({ ...filters, status })}
          filtered={filters.search !== "" || filters.status !== ""}
          page={pageNumber(pages)}
          canGoBack={canGoBack(pages)}
          canGoForward={canGoForward(pages)}
          onPrevious={() => dispatchPages({ type: "previous" })}
          onNext={() => dispatchPages({ type: "next" })}
          onRetry={() => setListTick((tick) => tick + 1)}
          canManage={can.manage}
          canCreate={ready}
          onCreate={() => setView({ kind: "editor", productId: null })}
        />
        <ProductDetail
          mode={mode}
          can={can}
          detail={detail}
          loading={detailLoading}
          loadError={detailError === null ? null : detailError || "No pudimos abrir el producto."}
          priceLists={reference?.priceLists ?? []}
          categories={reference?.categories ?? []}
          history={history}
          tab={tab}
          onTab={setTab}
          onRetry={() => setDetailTick((tick) => tick + 1)}
          onEdit={() => product && setView({ kind: "editor", productId: product.id })}
          onSale={() => onNavigate("pos")}
          onAdjust={openAdjust}
          onLabels={() => onNavigate("labels")}
          shop={{
            busy: shopGuard.busy,
            error: shopError,
            onPublished: (published) =>
              void shopWrite(async () => {
                if (!product) return;
                await api.setProductPublished(organizationId, product.id, published);
                await Promise.all(product.variants.map((variant) => api.setShopVariantVisibility(organizationId, variant.id, published)));
              }, "No pudimos cambiar la publicación."),
            onCollections: (ids) =>
              void shopWrite(async () => {
                if (product) await api.setProductCollections(organizationId, product.id, ids);
              }, "No pudimos guardar las colecciones."),
            onCreateCollection: async (name) => {
              let created = false;
              await shopWrite(async () => {
                if (!product) return;
                const made = parseStorefrontCollection(await api.createStorefrontCollection(organizationId, { name, description: null }));
                created = true;
                await api.setProductCollections(organizationId, product.id, [...(detail?.shop?.storefront.collectionIds ?? []), made.id]);
              }, "No se pudo crear la colección.");
              return created;
            },
            onVariant: (variantId, published) =>
              void shopWrite(
                () => api.setShopVariantVisibility(organizationId, variantId, published),
                "No pudimos cambiar la publicación.",
              ),
            onRetry: () => setDetailTick((tick) => tick + 1),
          }}
        />
      </div>
      {adjusting && product ? (
        <AdjustStockDialog
          product={product}
          warehouses={warehouses}
          form={adjusting}
          current={adjustCurrent}
          onChange={(next) => {
            setAdjusting(next);
          }}
          onSubmit={() => void registerMovement()}
          onCancel={() => setAdjusting(null)}
          busy={adjustGuard.busy}
          error={adjustError}
        />
      ) : null}
    </div>
  );
}
