// The catalog's list: header and its actions, filters, one page of rows and
// the pager under them.
import { Photo } from "../../core/files/Photo";
import { Package, Plus, Search } from "lucide-react";
import type { FormEvent } from "react";
import type { ProductSummary } from "../../core/records/products";
import {
  AlertLine,
  Badge,
  Button,
  DEFAULT_CURRENCY,
  EmptyState,
  Field,
  formatMoneyText,
  Pager,
  Select,
  Spinner,
  Table,
  type TableColumn,
} from "../../kit";
import {
  emptyTexts,
  footerText,
  nounOf,
  rowSubtitle,
  STATUS_OPTIONS,
  statusLabel,
  stockSum,
  titleOf,
  type CatalogMode,
} from "./catalogRules";

export interface CatalogListProps {
  mode: CatalogMode;
  rows: readonly ProductSummary[] | null;
  loadError: string | null;
  /** Per product, its branch stock rows; null when unknown (shown as "—"), undefined without view inventory. */
  stockOf: ((productId: string) => string[] | null) | undefined;
  selectedId: string | null;
  onSelect: (id: string) => void;
  searchText: string;
  onSearchText: (text: string) => void;
  onSearch: () => void;
  status: string;
  onStatus: (status: string) => void;
  filtered: boolean;
  page: number;
  canGoBack: boolean;
  canGoForward: boolean;
  onPrevious: () => void;
  onNext: () => void;
  onRetry: () => void;
  canManage: boolean;
  canCreate: boolean;
  onCreate: () => void;
}

export function CatalogList(props: CatalogListProps) {
  const { mode, rows, stockOf } = props;
  const noun = nounOf(mode);
  const submit = (event: FormEvent) => {
    event.preventDefault();
    props.onSearch();
  };
  const columns: TableColumn<ProductSummary>[] = [
    {
      key: "photo",
      header: "Foto",
      headerHidden: true,
      width: "56px",
      cell: (row) => (
        <Photo
          className="vk-catalog__thumb"
          src={row.imageUrl}
          alt=""
          fallback={
            <span className="vk-catalog__thumb vk-catalog__thumb--empty" aria-hidden="true">
              <Package />
            </span>
          }
        />
      ),
    },
    {
      key: "name",
      header: "Nombre",
      cell: (row) => (
        <span className="vk-catalog__row-name">
          <strong>{row.name}</strong>
          <span className="vk-catalog__muted">{rowSubtitle(row)}</span>
        </span>
      ),
    },
    {
      key: "price",
      header: "Precio",
      numeric: true,
      cell: (row) => {
        const quantities = stockOf && row.catalogKind === "stocked_product" ? stockOf(row.id) : undefined;
        return (
          <span className="vk-catalog__row-price">
            {row.defaultPrice === null ? "—" : formatMoneyText(row.defaultPrice, DEFAULT_CURRENCY, { maximumFractionDigits: 4 })}
            {quantities === undefined ? null : (
              <span className="vk-catalog__muted">{` · Stock ${quantities === null ? "—" : stockSum(quantities)}`}</span>
            )}
          </span>
        );
      },
    },
    {
      key: "status",
      header: "Estado",
      cell: (row) => (
        <Badge tone={row.status === "active" ? "success" : "neutral"} dot>
          {statusLabel(row.status)}
        </Badge>
      ),
    },
  ];
  const empty = emptyTexts(mode, props.filtered);

  return (
    <section className="vk-catalog__list" aria-label={`Lista de ${titleOf(mode).toLowerCase()}`}>
      <form className="vk-catalog__filters" onSubmit={submit} role="search">
        <Field
          label="Buscar catálogo"
          placeholder="Nombre, clave o código…"
          prefix={<Search />}
          value={props.searchText}
          maxLength={160}
          onChange={(event) => props.onSearchText(event.target.value)}
        />
        <Select label="Estado" value={props.status} options={STATUS_OPTIONS} onChange={(event) => props.onStatus(event.target.value)} />
        <Button type="submit" variant="secondary">
          Buscar
        </Button>
      </form>
      {props.loadError !== null ? (
        <AlertLine
          tone="danger"
          title={mode === "services" ? "No fue posible cargar servicios" : "No fue posible cargar productos"}
          action={
            <Button size="sm" onClick={props.onRetry}>
              Reintentar
            </Button>
          }
        >
          {props.loadError}
        </AlertLine>
      ) : rows === null ? (
        <p className="vk-catalog__muted vk-catalog__loading" role="status">
          <Spinner size="sm" /> {mode === "services" ? "Cargando servicios…" : "Cargando productos…"}
        </p>
      ) : rows.length === 0 ? (
        <EmptyState
          title={empty.title}
          headingLevel={3}
          action={
            !props.filtered && props.canManage ? (
              <Button variant="primary" icon={<Plus />} disabled={!props.canCreate} onClick={props.onCreate}>
                {`Crear ${noun}`}
              </Button>
            ) : undefined
          }
        >
          {empty.text}
        </EmptyState>
      ) : (
        <Table
          columns={columns}
          rows={rows}
          rowKey={(row) => row.id}
          caption={titleOf(mode)}
          captionHidden
          density="compact"
          selectedKey={props.selectedId}
          onRowActivate={(row) => props.onSelect(row.id)}
        />
      )}
      <footer className="vk-catalog__footer">
        <span className="vk-catalog__muted">{footerText(rows?.length ?? 0, mode)}</span>
        <Pager
          page={props.page}
          canGoBack={props.canGoBack}
          canGoForward={props.canGoForward}
          onPrevious={props.onPrevious}
          onNext={props.onNext}
          busy={rows === null && props.loadError === null}
        />
      </footer>
    </section>
  );
}

export interface CatalogHeaderProps {
  mode: CatalogMode;
  canManage: boolean;
  canCreate: boolean;
  onCreate: () => void;
  onImportExport: () => void;
  onAssistant: (() => void) | null;
}

export function CatalogHeader({ mode, canManage, canCreate, onCreate, onImportExport, onAssistant }: CatalogHeaderProps) {
  return (
    <header className="vk-heading-block vk-heading-block--bar">
      <div>
        <p className="vk-heading-block__eyebrow">Catálogo</p>
        <h1 className="vk-heading-block__title">{titleOf(mode)}</h1>
        <p className="vk-heading-block__text">
          {mode === "services" ? "Prepara tus servicios para citas y cobros." : "Encuentra y administra lo que vendes."}
        </p>
      </div>
      <div className="vk-catalog__actions">
        {mode === "services" ? null : <Button onClick={onImportExport}>Importar / Exportar</Button>}
        {canManage && onAssistant ? (
          <Button variant="ghost" onClick={onAssistant}>
            ✦ Importar con VESKAR AI
          </Button>
        ) : null}
        {canManage ? (
          <Button variant="primary" icon={<Plus />} disabled={!canCreate} onClick={onCreate}>
            {`Nuevo ${nounOf(mode)}`}
          </Button>
        ) : null}
      </div>
    </header>
  );
}
