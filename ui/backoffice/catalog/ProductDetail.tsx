// One product's detail: header, actions, photos and the tabs of its
// combinations, stock, prices, web shop and movement history.
import { Photo } from "../../core/files/Photo";
import { Package } from "lucide-react";
import type { InventoryMovement } from "../../core/records/inventory";
import { MOVEMENT_LABELS } from "../../core/records/inventory";
import type { Category, PriceList } from "../../core/records/masterData";
import type { Product } from "../../core/records/products";
import { variantTitleOrProduct } from "../../core/records/variantName";
import { AlertLine, Badge, Button, EmptyState, Money, Spinner, Table, Tabs, type TabItem } from "../../kit";
import type { CatalogCapabilities } from "./capabilities";
import type { Detail } from "./catalogLoad";
import {
  combinationsTabTitle,
  headerPrice,
  internalCode,
  localDateTime,
  signedQuantity,
  statusLabel,
  stockSum,
  unitsText,
  toUnits,
  variantTitle,
  type CatalogMode,
} from "./catalogRules";
import { ShopTab, type ShopTabProps } from "./ShopTab";

export interface ProductDetailProps {
  mode: CatalogMode;
  can: CatalogCapabilities;
  detail: Detail | null;
  loading: boolean;
  loadError: string | null;
  priceLists: readonly PriceList[];
  categories: readonly Category[];
  history: InventoryMovement[] | null;
  tab: string;
  onTab: (tab: string) => void;
  onRetry: () => void;
  onEdit: () => void;
  onSale: () => void;
  onAdjust: () => void;
  onLabels: () => void;
  shop: Omit<ShopTabProps, "product" | "shop">;
}

const quantityText = (text: string) => {
  const units = toUnits(text);
  return units === null ? text : unitsText(units);
};

export function ProductDetail(props: ProductDetailProps) {
  const { detail, can, mode } = props;
  if (props.loadError !== null) {
    return (
      <section className="vk-catalog__detail">
        <AlertLine
          tone="danger"
          title="No pudimos abrir el producto"
          action={
            <Button size="sm" onClick={props.onRetry}>
              Reintentar
            </Button>
          }
        >
          {props.loadError}
        </AlertLine>
      </section>
    );
  }
  if (props.loading && !detail) {
    return (
      <section className="vk-catalog__detail">
        <p className="vk-catalog__muted vk-catalog__loading" role="status">
          <Spinner size="sm" /> Abriendo producto…
        </p>
      </section>
    );
  }
  if (!detail) {
    return (
      <section className="vk-catalog__detail">
        <EmptyState title="Detalle del producto" headingLevel={2}>
          Elige un producto de la lista para ver sus datos y existencias.
        </EmptyState>
      </section>
    );
  }

  const { product, rows } = detail;
  const tracked = product.trackInventory && can.viewInventory;
  const price = headerPrice(product, props.priceLists);
  const category = props.categories.find((candidate) => candidate.id === product.categoryId)?.name ?? "Sin categoría";
  const photos = product.images?.length ? product.images.map((image) => image.url ?? "") : product.imageUrl ? [product.imageUrl] : [];
  const title = (variantId: string, fallback: string) => {
    const found = product.variants.find((variant) => variant.id === variantId);
    return found ? variantTitle(found, product.name) : variantTitleOrProduct(fallback, product.name);
  };

  const tabs: TabItem[] = [
    { value: "summary", label: "Resumen", content: <Summary product={product} category={category} /> },
    { value: "combinations", label: combinationsTabTitle(product, mode), content: <Combinations product={product} /> },
  ];
  if (tracked) {
    tabs.push({
      value: "inventory",
      label: "Inventario",
      content: (
        <Table
          caption="Existencias por almacén"
          captionHidden
          density="compact"
          rows={rows}
          rowKey={(row) => `${row.variantId}:${row.warehouse.id}`}
          empty="Sin existencias registradas."
          columns={[
            { key: "variant", header: "Variante", cell: (row) => title(row.variantId, row.variantTitle) },
            { key: "warehouse", header: "Almacén", cell: (row) => row.warehouse.name },
            { key: "quantity", header: "Físico", numeric: true, cell: (row) => quantityText(row.quantity) },
            { key: "reserved", header: "Apartado", numeric: true, cell: (row) => quantityText(row.reservedQuantity) },
            { key: "available", header: "Disponible", numeric: true, cell: (row) => quantityText(row.availableQuantity) },
          ]}
        />
      ),
    });
  }
  tabs.push({ value: "prices", label: "Precios", content: <Prices product={product} priceLists={props.priceLists} /> });
  if (can.webShop)
    tabs.push({ value: "shop", label: "Tienda online", content: <ShopTab product={product} shop={detail.shop} {...props.shop} /> });
  if (can.viewInventory) {
    tabs.push({
      value: "history",
      label: "Historial",
      content:
        props.history === null ? (
          <p className="vk-catalog__muted" role="status">
            <Spinner size="sm" /> Cargando movimientos…
          </p>
        ) : props.history.length === 0 ? (
          <p className="vk-catalog__muted">Sin movimientos recientes.</p>
        ) : (
          <ul className="vk-catalog__history" aria-label="Movimientos recientes">
            {props.history.map((entry) => (
              <li key={entry.id} className="vk-catalog__history-row">
                <span>
                  <strong>{title(entry.variantId, entry.variantTitle)}</strong>
                  <span className="vk-catalog__muted">{` · ${MOVEMENT_LABELS[entry.type]} · ${localDateTime(entry.createdAt)} · ${entry.warehouseName}`}</span>
                </span>
                <span className="vk-catalog__history-figures">
                  <strong>{signedQuantity(entry.quantityDelta)}</strong>
                  <span className="vk-catalog__muted">{`Saldo ${quantityText(entry.resultingQuantity)}`}</span>
                </span>
              </li>
            ))}
          </ul>
        ),
    });
  }

  return (
    <section className="vk-catalog__detail" aria-label={`Detalle de ${product.name}`} aria-busy={props.loading || undefined}>
      <header className="vk-catalog__detail-head">
        <Photo
          className="vk-catalog__photo"
          src={photos[0]}
          alt=""
          fallback={
            <span className="vk-catalog__photo vk-catalog__thumb--empty" aria-hidden="true">
              <Package />
            </span>
          }
        />
        <div className="vk-catalog__detail-title">
          <h2>{product.name}</h2>
          <div className="vk-catalog__line">
            <Badge tone={product.status === "active" ? "success" : "neutral"} dot>
              {statusLabel(product.status)}
            </Badge>
            <span className="vk-catalog__price">{price === null ? "—" : <Money amount={price} />}</span>
          </div>
          <p className="vk-catalog__muted">{`${category} · Código VESKAR ${internalCode(product)}`}</p>
          {tracked ? <p className="vk-catalog__stock">{`Stock total: ${stockSum(rows.map((row) => row.quantity))}`}</p> : null}
        </div>
      </header>
      <div className="vk-catalog__actions">
        {can.manage ? <Button onClick={props.onEdit}>Editar</Button> : null}
        {can.createSale ? <Button onClick={props.onSale}>{mode === "services" ? "Nuevo cobro" : "Nueva venta"}</Button> : null}
        {can.adjustInventory && product.trackInventory ? (
          <Button variant="primary" onClick={props.onAdjust}>
            Ajustar stock
          </Button>
        ) : null}
        {can.printLabels ? <Button onClick={props.onLabels}>Etiquetas</Button> : null}
      </div>
      <div className="vk-catalog__photos">
        <p className="vk-catalog__label">Fotos del producto</p>
        {photos.length === 0 ? <p className="vk-catalog__muted">Sin fotos.</p> : null}
        <ul className="vk-catalog__photo-list">
          {photos.map((url, index) => (
            <li key={`${url}:${index}`}>
              <Photo
                className="vk-catalog__thumb"
                src={url}
                alt=""
                fallback={<span className="vk-catalog__thumb vk-catalog__thumb--empty" />}
              />
              <span className="vk-catalog__muted">{index === 0 ? "Principal" : `Foto ${index + 1}`}</span>
            </li>
          ))}
        </ul>
        {can.manage ? (
          <Button size="sm" variant="ghost" onClick={props.onEdit}>
            Subir fotos
          </Button>
        ) : null}
      </div>
      <Tabs
        label="Secciones del producto"
        items={tabs}
        value={tabs.some((item) => item.value === props.tab) ? props.tab : "summary"}
        onValueChange={props.onTab}
      />
    </section>
  );
}

function Summary({ product, category }: { product: Product; category: string }) {
  const kind = product.catalogKind === "service" ? "Servicio" : product.catalogKind === "bundle" ? "Kit" : "Producto";
  return (
    <dl className="vk-catalog__facts">
      <dt>Tipo</dt>
      <dd>{kind}</dd>
      <dt>Categoría</dt>
      <dd>{category}</dd>
      <dt>Inventario</dt>
      <dd>{product.trackInventory ? "Controla existencias" : "Sin control de existencias"}</dd>
      <dt>Impuesto</dt>
      <dd>
        {product.taxTreatment === "exempt" ? "Exento" : `IVA ${quantityText(product.taxRate)}${product.taxIncluded ? " incluido" : ""}`}
      </dd>
      {product.description ? (
        <>
          <dt>Descripción</dt>
          <dd>{product.description}</dd>
        </>
      ) : null}
    </dl>
  );
}

function Combinations({ product }: { product: Product }) {
  return (
    <Table
      caption="Combinaciones"
      captionHidden
      density="compact"
      rows={product.variants}
      rowKey={(variant) => variant.id}
      columns={[
        { key: "title", header: "Combinación", cell: (variant) => variantTitle(variant, product.name) },
        { key: "codes", header: "Códigos", cell: (variant) => variant.codes.map((code) => code.code).join(" · ") || "—" },
        { key: "status", header: "Estado", cell: (variant) => statusLabel(variant.status) },
      ]}
    />
  );
}

function Prices({ product, priceLists }: { product: Product; priceLists: readonly PriceList[] }) {
  const rows = product.variants.flatMap((variant) =>
    variant.prices.map((price) => ({
      key: `${variant.id}:${price.priceListId}`,
      variant: variantTitle(variant, product.name),
      list: priceLists.find((list) => list.id === price.priceListId)?.name ?? "Lista no disponible",
      amount: price.amount,
    })),
  );
  return (
    <Table
      caption="Precios por lista"
      captionHidden
      density="compact"
      rows={rows}
      rowKey={(row) => row.key}
      empty="Sin precios."
      columns={[
        { key: "variant", header: "Combinación", cell: (row) => row.variant },
        { key: "list", header: "Lista", cell: (row) => row.list },
        { key: "amount", header: "Precio", numeric: true, cell: (row) => <Money amount={row.amount} /> },
      ]}
    />
  );
}
