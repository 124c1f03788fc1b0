// "Ventas en espera e historial": the held sales to resume or cancel, and the
// branch's sales searched by folio, status and dates.
import { Search } from "lucide-react";
import type { FormEvent } from "react";
import type { SaleStatus, SaleSummary } from "../../core/records/sales";
import { AlertLine, Badge, Button, Dialog, EmptyState, Field, Money, Select, Tabs } from "../../kit";
import { dateTimeText } from "../checkout/ticket";
import { HELD_TEXT, STATUS_FILTERS, STATUS_LABELS, summaryTitle, type HistoryFilters } from "./heldSales";
import "./held.css";

export interface HeldSalesDialogProps {
  open: boolean;
  onClose: () => void;
  held: readonly SaleSummary[];
  historyRows: readonly SaleSummary[];
  nextCursor: string | null;
  loading: boolean;
  filters: HistoryFilters;
  onFiltersChange: (filters: HistoryFilters) => void;
  onSearch: () => void;
  onLoadMore: () => void;
  onResume: (summary: SaleSummary) => void;
  onCancel: (summary: SaleSummary) => void;
  onOpenSale: (summary: SaleSummary) => void;
  busy: boolean;
  error: string | null;
  currency?: string;
}

const STATUS_TONES: Record<SaleStatus, "success" | "warning" | "neutral"> = { completed: "success", held: "warning", cancelled: "neutral" };

export function HeldSalesDialog(props: HeldSalesDialogProps) {
  const { filters, currency } = props;
  const change = (patch: Partial<HistoryFilters>) => props.onFiltersChange({ ...filters, ...patch });
  const submit = (event: FormEvent) => {
    event.preventDefault();
    props.onSearch();
  };

  const heldTab =
    props.held.length === 0 ? (
      <EmptyState title={HELD_TEXT.noHeld} headingLevel={3} />
    ) : (
      <ul className="vk-held__list" aria-label="Ventas en espera">
        {props.held.map((summary) => (
          <li key={summary.id} className="vk-held__row">
            <button type="button" className="vk-held__pick" disabled={props.busy} onClick={() => props.onResume(summary)}>
              <Badge tone="warning">En espera</Badge>
              <span className="vk-held__meta">
                <span>{dateTimeText(summary.createdAt)}</span>
                <span>{summary.cashierName}</span>
              </span>
              <Money className="vk-held__total" amount={summary.total} currency={currency} />
            </button>
            <Button size="sm" variant="danger" disabled={props.busy} onClick={() => props.onCancel(summary)}>
              Cancelar
            </Button>
          </li>
        ))}
      </ul>
    );

  const historyTab = (
    <div className="vk-held__history">
      <form className="vk-held__filters" onSubmit={submit}>
        <Field
          label="Buscar folio"
          placeholder="Folio"
          value={filters.search}
          onChange={(event) => change({ search: event.target.value })}
        />
        <Select
          label="Estado"
          value={filters.status}
          onChange={(event) => change({ status: event.target.value as HistoryFilters["status"] })}
          options={STATUS_FILTERS}
        />
        <Field label="Desde" type="date" value={filters.from} onChange={(event) => change({ from: event.target.value })} />
        <Field label="Hasta" type="date" value={filters.to} onChange={(event) => change({ to: event.target.value })} />
        <Button type="submit" icon={<Search />} busy={props.loading}>
          Buscar
        </Button>
      </form>
      <ul className="vk-held__list" aria-label="Historial de ventas">
        {props.historyRows.map((summary) => (
          <li key={summary.id} className="vk-held__row">
            <button type="button" className="vk-held__pick" onClick={() => props.onOpenSale(summary)}>
              <strong className="vk-held__title">{summaryTitle(summary)}</strong>
              <span className="vk-held__meta">
                <span>{dateTimeText(summary.createdAt)}</span>
                <span>{summary.branchName}</span>
                <span>{summary.registerName ?? "Sin caja"}</span>
                <span>{summary.cashierName}</span>
              </span>
              <Badge tone={STATUS_TONES[summary.status]}>{STATUS_LABELS[summary.status]}</Badge>
              <Money className="vk-held__total" amount={summary.total} currency={currency} />
            </button>
          </li>
        ))}
      </ul>
      {props.nextCursor ? (
        <Button onClick={props.onLoadMore} busy={props.loading}>
          Cargar más
        </Button>
      ) : null}
    </div>
  );

  return (
    <Dialog
      open={props.open}
      onOpenChange={(next) => {
        if (!next) props.onClose();
      }}
      title="Ventas en espera e historial"
      size="lg"
    >
      <div className="vk-held">
        {props.error ? <AlertLine tone="danger">{props.error}</AlertLine> : null}
        <Tabs
          label="Ventas en espera e historial"
          items={[
            { value: "held", label: "En espera", content: heldTab },
            { value: "history", label: "Historial", content: historyTab },
          ]}
        />
      </div>
    </Dialog>
  );
}
