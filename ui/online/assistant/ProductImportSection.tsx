// "Importar productos": the file, the columns and header row, the rows in pages of 20 and the
// acknowledgement before importing; then the result. The calls are the drawer's.
import { useRef, useState, type Dispatch } from "react";
import type { Warehouse } from "../../core/records/masterData";
import { acceptAttribute } from "../../core/files/fileTransfer";
import { Button, Field, Select } from "../../kit";
import {
  analysisLine,
  canConfirm,
  columnLine,
  DECISIONS,
  effectiveDecision,
  effectiveField,
  MAPPING_FIELDS,
  MAX_HEADER_ROW,
  pageLabel,
  PAGE_SIZE,
  PRODUCT_FILE_RULE,
  resultCounts,
  resultTitle,
  ROW_FIELDS,
  rowObservations,
  suggestionText,
  withColumn,
  withHeaderRow,
  type ImportAction,
  type ImportMapping,
  type ImportState,
} from "./productImport";

export interface ProductImportSectionProps {
  state: ImportState;
  dispatch: Dispatch<ImportAction>;
  busy: boolean;
  /** The import itself runs (not an analysis). */
  importing: boolean;
  canImport: boolean;
  warehouses: readonly Warehouse[];
  onPick: (file: File) => void;
  onMapping: (mapping: ImportMapping) => void;
  onConfirm: () => void;
  onViewProducts: () => void;
}

const HEADER_ROWS = Array.from({ length: MAX_HEADER_ROW }, (_, i) => ({ value: String(i + 1), label: String(i + 1) }));
const FIELD_OPTIONS = MAPPING_FIELDS.map(([value, label]) => ({ value, label }));

export function ProductImportSection(props: ProductImportSectionProps) {
  const { state, dispatch, busy, canImport } = props;
  const input = useRef<HTMLInputElement>(null);
  // The column reviews whose "Elegir otro campo" is open.
  const [choosing, setChoosing] = useState<string | null>(null);
  const { analysis, mapping, result } = state;

  if (!canImport)
    return (
      <section className="vk-assistant__import" aria-label="Importar productos">
        <h3>Importar productos</h3>
        <p className="vk-assistant__muted">Necesitas permiso para administrar productos.</p>
      </section>
    );

  if (result)
    return (
      <section className="vk-assistant__import" aria-label={resultTitle(result)}>
        <h3>{resultTitle(result)}</h3>
        <p>{resultCounts(result)}</p>
        {result.conflicts.length > 0 ? (
          <ul>
            {result.conflicts.map((c, i) => (
              <li key={i}>{`Conflicto: ${c}`}</li>
            ))}
          </ul>
        ) : null}
        <div className="vk-assistant__actions">
          <Button size="sm" variant="primary" onClick={props.onViewProducts}>
            Ver productos
          </Button>
          <Button size="sm" onClick={() => dispatch({ type: "restart" })}>
            Importar otro archivo
          </Button>
        </div>
      </section>
    );

  const rows = analysis?.rows ?? [];
  const shown = rows.slice(state.page * PAGE_SIZE, (state.page + 1) * PAGE_SIZE);
  const columnOptions = (analysis?.columns ?? []).map((c) => ({ value: c, label: c }));

  return (
    <section className="vk-assistant__import" aria-label="Importar productos">
      <h3>Importar productos</h3>
      <input
        ref={input}
        type="file"
        hidden
        accept={acceptAttribute(PRODUCT_FILE_RULE)}
        aria-label="Archivo de productos"
        onChange={(e) => {
          const file = e.target.files?.[0];
          e.target.value = "";
          if (file) props.onPick(file);
        }}
      />
      <Button size="sm" disabled={busy} onClick={() => input.current?.click()}>
        {state.file ? "Cambiar archivo" : "Seleccionar archivo"}
      </Button>
      {analysis ? (
        <>
          <p>{analysisLine(analysis)}</p>
          {columnLine(analysis) ? <p className="vk-assistant__muted">{columnLine(analysis)}</p> : null}
          {analysis.columnReviews
            .filter((r) => !state.ignored.includes(r.sourceColumn))
            .map((review) => (
              <div
                key={review.sourceColumn}
                className="vk-assistant__column-review"
                role="group"
                aria-label={`Columna ${review.sourceColumn}`}
              >
                <strong>{review.sourceColumn}</strong>
                <p>
                  {suggestionText(review)}
                  {review.suggestion?.explanation ? ` “${review.suggestion.explanation}”` : null}
                </p>
                <div className="vk-assistant__actions">
                  {review.suggestion ? (
                    <Button
                      size="sm"
                      disabled={busy}
                      onClick={() => {
                        const field = MAPPING_FIELDS.find(([f]) => f === review.suggestion?.suggestedField)?.[0];
                        if (field) props.onMapping(withColumn(mapping, field, review.sourceColumn));
                      }}
                    >
                      Usar sugerencia
                    </Button>
                  ) : null}
                  <Button size="sm" variant="ghost" disabled={busy} onClick={() => setChoosing(review.sourceColumn)}>
                    Elegir otro campo
                  </Button>
                  <Button
                    size="sm"
                    variant="ghost"
                    disabled={busy}
                    onClick={() => dispatch({ type: "ignored", column: review.sourceColumn })}
                  >
                    Ignorar
                  </Button>
                </div>
                {choosing === review.sourceColumn ? (
                  <Select
                    label={`Campo para ${review.sourceColumn}`}
                    placeholder="Sin asignar"
                    options={FIELD_OPTIONS}
                    value=""
                    disabled={busy}
                    onChange={(e) => {
                      const field = MAPPING_FIELDS.find(([f]) => f === e.target.value)?.[0];
                      setChoosing(null);
                      if (field) props.onMapping(withColumn(mapping, field, review.sourceColumn));
                    }}
                  />
                ) : null}
              </div>
            ))}
        </>
      ) : null}
      {state.file ? (
        <fieldset className="vk-assistant__mapping">
          <legend>Revisar columnas y encabezados</legend>
          <Select
            label="Fila de encabezados"
            options={HEADER_ROWS}
            value={String(mapping.headerRow ?? 1)}
            disabled={busy}
            onChange={(e) => props.onMapping(withHeaderRow(Number(e.target.value)))}
          />
          {MAPPING_FIELDS.map(([field, label]) => (
            <Select
              key={field}
              label={label}
              placeholder="Sin asignar"
              options={columnOptions}
              value={mapping.columns[field] ?? ""}
              disabled={busy}
              onChange={(e) => props.onMapping(withColumn(mapping, field, e.target.value))}
            />
          ))}
        </fieldset>
      ) : null}
      {analysis ? (
        <>
          <h4>Revisión de filas</h4>
          {shown.map((row) => {
            const o = state.overrides[row.sourceRow];
            const name = row.originalName || "Sin nombre";
            const sizes = row.suggestedSizes ?? [];
            return (
              <fieldset key={row.sourceRow} className="vk-assistant__import-row" aria-label={`Fila ${row.sourceRow} · ${name}`}>
                <legend>{`Fila ${row.sourceRow} · ${name}`}</legend>
                <p className="vk-assistant__muted">{rowObservations(row)}</p>
                {ROW_FIELDS.map(([field, label]) => (
                  <Field
                    key={field}
                    label={label}
                    value={effectiveField(row, o, field)}
                    disabled={busy}
                    onChange={(e) =>
                      dispatch({ type: "edited", sourceRow: row.sourceRow, change: { fields: { [field]: e.target.value } } })
                    }
                  />
                ))}
                {sizes.length > 1 ? (
                  <div className="vk-assistant__sizes">
                    <p>Distribuye la existencia entre tallas:</p>
                    {sizes.map((size) => (
                      <Field
                        key={size}
                        label={size}
                        inputMode="decimal"
                        value={o?.allocations?.[size] ?? ""}
                        disabled={busy}
                        onChange={(e) =>
                          dispatch({ type: "edited", sourceRow: row.sourceRow, change: { allocations: { [size]: e.target.value } } })
                        }
                      />
                    ))}
                  </div>
                ) : null}
                <Select
                  label="Decisión"
                  options={DECISIONS.map(([value, label]) => ({ value, label }))}
                  value={effectiveDecision(row, o)}
                  disabled={busy}
                  onChange={(e) => {
                    const decision = DECISIONS.find(([d]) => d === e.target.value)?.[0];
                    if (decision) dispatch({ type: "edited", sourceRow: row.sourceRow, change: { decision } });
                  }}
                />
              </fieldset>
            );
          })}
          <div className="vk-assistant__pager">
            <Button size="sm" variant="ghost" disabled={state.page === 0} onClick={() => dispatch({ type: "page", page: state.page - 1 })}>
              Anterior
            </Button>
            <span>{pageLabel(state.page, rows.length)}</span>
            <Button
              size="sm"
              variant="ghost"
              disabled={(state.page + 1) * PAGE_SIZE >= rows.length}
              onClick={() => dispatch({ type: "page", page: state.page + 1 })}
            >
              Siguiente
            </Button>
          </div>
          <Select
            label="Almacén para existencias"
            placeholder="Sin almacén"
            options={props.warehouses.map((w) => ({ value: w.id, label: w.name }))}
            value={state.warehouseId}
            disabled={busy}
            onChange={(e) => dispatch({ type: "warehouse", warehouseId: e.target.value })}
          />
          <label className="vk-assistant__check">
            <input
              type="checkbox"
              checked={state.acknowledged}
              disabled={busy}
              onChange={(e) => dispatch({ type: "acknowledged", value: e.target.checked })}
            />
            Revisé el mapeo y las decisiones; confirmo importar las filas aceptadas.
          </label>
          <Button size="sm" variant="primary" disabled={busy || !canConfirm(state, canImport)} onClick={props.onConfirm}>
            {props.importing ? "Importando…" : "Confirmar e importar"}
          </Button>
        </>
      ) : null}
    </section>
  );
}
