// The import's review table: filters, 50 rows a page, per-row overrides and decisions.
import { useState, type ReactNode } from "react";
import type { ImportRow } from "../../core/records/productImport";
import { Button, Card, Field, Select, Table, type TableColumn } from "../../kit";
import {
  confidenceLabel,
  DECISION_OPTIONS,
  effectiveDecision,
  fieldValue,
  FILTER_OPTIONS,
  filteredRows,
  pageCount,
  pageRows,
  rangeText,
  type EditableField,
  type Overrides,
  type ReviewFilter,
  type RowOverride,
} from "./importReview";

export interface ReviewTableProps {
  rows: readonly ImportRow[];
  overrides: Overrides;
  onOverride: (sourceRow: number, override: RowOverride) => void;
  disabled: boolean;
}

export function ReviewTable({ rows, overrides, onOverride, disabled }: ReviewTableProps) {
  const [filter, setFilter] = useState<ReviewFilter>("all");
  const [page, setPage] = useState(0);
  const shown = filteredRows(rows, overrides, filter);
  const pages = pageCount(shown.length);
  const current = Math.min(page, pages - 1);

  const edit = (row: ImportRow, field: EditableField, value: string) => {
    const override = overrides[row.sourceRow] ?? {};
    onOverride(row.sourceRow, { ...override, fields: { ...override.fields, [field]: value } });
  };
  const input = (row: ImportRow, field: EditableField, label: string, placeholder?: string) => (
    <Field
      label={`${label} de la fila ${row.sourceRow}`}
      labelHidden
      disabled={disabled}
      placeholder={placeholder}
      value={fieldValue(row, overrides[row.sourceRow], field)}
      onChange={(event) => edit(row, field, event.target.value)}
    />
  );

  const columns: TableColumn<ImportRow>[] = [
    { key: "row", header: "Fila", cell: (row) => row.sourceRow },
    {
      key: "name",
      header: "Producto base / agrupación",
      cell: (row) => (
        <div className="vk-catalog__cell">
          {input(row, "productName", "Producto")}
          {row.originalName ? <span className="vk-catalog__muted">{`Origen: ${row.originalName}`}</span> : null}
        </div>
      ),
    },
    {
      key: "code",
      header: "Código",
      cell: (row) => (
        <div className="vk-catalog__cell">
          {input(row, "sourceCode", "Código")}
          {row.sourceCodes?.length ? (
            <span className="vk-catalog__muted">{`Se conservarán: ${row.sourceCodes.map((one) => one.code).join(" · ")}`}</span>
          ) : null}
        </div>
      ),
    },
    { key: "department", header: "Departamento", cell: (row) => fieldValue(row, overrides[row.sourceRow], "department") || "—" },
    { key: "color", header: "Color", cell: (row) => fieldValue(row, overrides[row.sourceRow], "color") || "—" },
    {
      key: "size",
      header: "Talla",
      cell: (row) => <SizeCell row={row} override={overrides[row.sourceRow]} onOverride={onOverride} input={input} disabled={disabled} />,
    },
    { key: "price", header: "Precio", cell: (row) => input(row, "price", "Precio") },
    {
      key: "wholesale",
      header: "Mayoreo desde",
      cell: (row) => input(row, "wholesaleFrom", "Mayoreo desde", row.wholesalePrice ? `Precio ${row.wholesalePrice}` : "Sin mayoreo"),
    },
    { key: "cost", header: "Costo origen", cell: (row) => input(row, "cost", "Costo origen") },
    { key: "stock", header: "Existencia", cell: (row) => input(row, "stock", "Existencia") },
    {
      key: "confidence",
      header: "Confianza",
      cell: (row) => (
        <div className="vk-catalog__cell">
          <span>{row.confidence ? confidenceLabel(row.confidence) : "—"}</span>
          {[...(row.reasons ?? []), ...(row.issues ?? [])].length > 0 ? (
            <span className="vk-catalog__muted">{[...(row.reasons ?? []), ...(row.issues ?? [])].join(" · ")}</span>
          ) : null}
        </div>
      ),
    },
    {
      key: "decision",
      header: "Decisión",
      cell: (row) => (
        <Select
          label={`Decisión de la fila ${row.sourceRow}`}
          labelHidden
          disabled={disabled}
          value={effectiveDecision(row, overrides[row.sourceRow])}
          options={DECISION_OPTIONS}
          onChange={(event) =>
            onOverride(row.sourceRow, { ...overrides[row.sourceRow], decision: event.target.value as RowOverride["decision"] })
          }
        />
      ),
    },
  ];

  return (
    <Card title="Revisión de filas" flush>
      <div className="vk-catalog__review-bar">
        <div className="vk-catalog__filters-row" role="group" aria-label="Filtrar filas">
          {FILTER_OPTIONS.map((option) => (
            <Button
              key={option.value}
              size="sm"
              variant={filter === option.value ? "primary" : "secondary"}
              aria-pressed={filter === option.value}
              onClick={() => {
                setFilter(option.value);
                setPage(0);
              }}
            >
              {option.label}
            </Button>
          ))}
        </div>
        <span className="vk-catalog__muted">{rangeText(current, shown.length)}</span>
      </div>
      <div className="vk-catalog__review">
        <Table
          caption="Filas del archivo"
          captionHidden
          density="compact"
          rows={pageRows(shown, current)}
          rowKey={(row) => String(row.sourceRow)}
          columns={columns}
          empty="Sin filas"
        />
      </div>
      {pages > 1 ? (
        <div className="vk-catalog__review-bar">
          <Button size="sm" disabled={current === 0} onClick={() => setPage(current - 1)}>
            Anterior
          </Button>
          <Button size="sm" disabled={current >= pages - 1} onClick={() => setPage(current + 1)}>
            Siguiente
          </Button>
        </div>
      ) : null}
    </Card>
  );
}

interface SizeCellProps {
  row: ImportRow;
  override: RowOverride | undefined;
  onOverride: (sourceRow: number, override: RowOverride) => void;
  input: (row: ImportRow, field: EditableField, label: string) => ReactNode;
  disabled: boolean;
}

function SizeCell({ row, override, onOverride, input, disabled }: SizeCellProps) {
  const sizes = row.suggestedSizes ?? [];
  return (
    <div className="vk-catalog__cell">
      {input(row, "size", "Talla")}
      {sizes.length > 1 ? (
        <>
          <span className="vk-catalog__muted">{`Tallas detectadas: ${sizes.join(", ")}. Stock total: ${row.stock ?? "—"}`}</span>
          {sizes.map((size) => (
            <Field
              key={size}
              variant="number"
              label={`Cantidad talla ${size} de la fila ${row.sourceRow}`}
              labelHidden
              placeholder={size}
              disabled={disabled}
              value={override?.allocations?.[size] ?? ""}
              onChange={(event) =>
                onOverride(row.sourceRow, { ...override, allocations: { ...override?.allocations, [size]: event.target.value } })
              }
            />
          ))}
        </>
      ) : null}
      {row.range ? <span className="vk-catalog__muted">{`Rango ambiguo: ${row.range}`}</span> : null}
    </div>
  );
}
