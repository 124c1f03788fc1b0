import type { KeyboardEvent, MouseEvent, ReactNode } from "react";
import { cx } from "./cx";

const INTERACTIVE = 'button, a[href], input, select, textarea, label, [role="button"], [tabindex]:not(tr)';

export interface TableColumn<Row> {
  key: string;
  header: ReactNode;
  cell: (row: Row) => ReactNode;
  /** Amounts and quantities: right-aligned, tabular digits. */
  numeric?: boolean;
  align?: "start" | "center";
  /** CSS width of the column ("120px", "30%"). */
  width?: string;
  /** Header kept for assistive technology only (a column of row actions). */
  headerHidden?: boolean;
}

export type TableDensity = "comfortable" | "compact";

export interface TableProps<Row> {
  columns: readonly TableColumn<Row>[];
  rows: readonly Row[];
  rowKey: (row: Row) => string;
  /** Accessible name of the table; shown as a caption unless captionHidden. */
  caption: ReactNode;
  captionHidden?: boolean;
  /** Text of the single row shown when there are no rows. */
  empty?: ReactNode;
  density?: TableDensity;
  /** Rows are being (re)loaded: the table is marked aria-busy. */
  busy?: boolean;
  /** Makes rows choosable with a click or Enter. */
  onRowActivate?: (row: Row) => void;
  /** Key of the highlighted row (aria-current). */
  selectedKey?: string | null;
  className?: string;
}

export function Table<Row>({
  columns,
  rows,
  rowKey,
  caption,
  captionHidden = false,
  empty = "Sin registros.",
  density = "comfortable",
  busy = false,
  onRowActivate,
  selectedKey,
  className,
}: TableProps<Row>) {
  const cellClass = (column: TableColumn<Row>) =>
    cx("vk-table__cell", column.numeric && "vk-table__cell--numeric", column.align === "center" && "vk-table__cell--center");
  const onKeyDown = (row: Row) => (event: KeyboardEvent<HTMLTableRowElement>) => {
    if (event.target !== event.currentTarget) return;
    if (event.key === "Enter" || event.key === " ") {
      event.preventDefault();
      onRowActivate?.(row);
    }
  };
  // A click on a control inside the row (a delete button) belongs to that control.
  const onClick = (row: Row) => (event: MouseEvent<HTMLTableRowElement>) => {
    const target = event.target instanceof Element ? event.target.closest(INTERACTIVE) : null;
    if (target && target !== event.currentTarget) return;
    onRowActivate?.(row);
  };
  return (
    <div className={cx("vk-table-wrap", className)} data-density={density === "compact" ? "compact" : undefined}>
      <table className="vk-table" aria-busy={busy || undefined}>
        <caption className={cx("vk-table__caption", captionHidden && "vk-visually-hidden")}>{caption}</caption>
        {columns.some((column) => column.width) ? (
          <colgroup>
            {columns.map((column) => (
              <col key={column.key} style={column.width ? { width: column.width } : undefined} />
            ))}
          </colgroup>
        ) : null}
        <thead className="vk-table__head">
          <tr>
            {columns.map((column) => (
              <th key={column.key} scope="col" className={cellClass(column)}>
                {column.headerHidden ? <span className="vk-visually-hidden">{column.header}</span> : column.header}
              </th>
            ))}
          </tr>
        </thead>
        <tbody>
          {rows.length === 0 ? (
            <tr className="vk-table__row">
              <td className="vk-table__empty" colSpan={columns.length}>
                {empty}
              </td>
            </tr>
          ) : (
            rows.map((row) => {
              const key = rowKey(row);
              const interactive = Boolean(onRowActivate);
              return (
                <tr
                  key={key}
                  className={cx("vk-table__row", interactive && "vk-table__row--interactive")}
                  aria-current={selectedKey !== undefined && selectedKey === key ? "true" : undefined}
                  tabIndex={interactive ? 0 : undefined}
                  onClick={interactive ? onClick(row) : undefined}
                  onKeyDown={interactive ? onKeyDown(row) : undefined}
                >
                  {columns.map((column) => (
                    <td key={column.key} className={cellClass(column)}>
                      {column.cell(row)}
                    </td>
                  ))}
                </tr>
              );
            })
          )}
        </tbody>
      </table>
    </div>
  );
}
