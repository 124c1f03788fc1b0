import "./testSupport";
import { render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, test, vi } from "vitest";
import { Button } from "./Button";
import { Money } from "./Money";
import { Table, type TableColumn } from "./Table";

interface Row {
  id: string;
  name: string;
  total: string;
}

const ROWS: Row[] = [
  { id: "a", name: "Café americano", total: "45.0000" },
  { id: "b", name: "Pan dulce", total: "1234.5000" },
];

function columns(onDelete?: (row: Row) => void): TableColumn<Row>[] {
  return [
    { key: "name", header: "Producto", cell: (row) => row.name },
    { key: "total", header: "Total", numeric: true, cell: (row) => <Money amount={row.total} /> },
    {
      key: "actions",
      header: "Acciones",
      headerHidden: true,
      cell: (row) => <Button onClick={() => onDelete?.(row)}>Eliminar {row.name}</Button>,
    },
  ];
}

describe("Table", () => {
  test("is named by its caption, with column headers and right-aligned numeric cells", () => {
    render(<Table caption="Ventas recientes" captionHidden columns={columns()} rows={ROWS} rowKey={(row) => row.id} />);
    const table = screen.getByRole("table", { name: "Ventas recientes" });
    const headers = within(table).getAllByRole("columnheader");
    expect(headers.map((header) => header.textContent)).toEqual(["Producto", "Total", "Acciones"]);
    expect(headers.map((header) => header.className.includes("vk-table__cell--numeric"))).toEqual([false, true, false]);
    const cells = within(table).getAllByRole("row")[2]!.querySelectorAll("td");
    expect([...cells].map((cell) => [cell.textContent, cell.className.includes("--numeric")])).toEqual([
      ["Pan dulce", false],
      ["$1,234.50", true],
      ["Eliminar Pan dulce", false],
    ]);
  });

  test("with no rows shows one row spanning every column", () => {
    render(<Table caption="Ventas" columns={columns()} rows={[]} rowKey={(row) => row.id} empty="No hay ventas en este periodo." />);
    const rows = screen.getAllByRole("row");
    expect(rows).toHaveLength(2);
    const cell = within(rows[1]!).getByRole("cell");
    expect(cell.textContent).toBe("No hay ventas en este periodo.");
    expect(cell.getAttribute("colspan")).toBe("3");
  });

  test("density and busy state are exposed for the style sheet and assistive technology", () => {
    const { container, rerender } = render(<Table caption="Ventas" columns={columns()} rows={ROWS} rowKey={(row) => row.id} />);
    expect(container.querySelector("[data-density]")).toBeNull();
    expect(screen.getByRole("table").hasAttribute("aria-busy")).toBe(false);
    rerender(<Table caption="Ventas" columns={columns()} rows={ROWS} rowKey={(row) => row.id} density="compact" busy />);
    expect(container.querySelector(".vk-table-wrap")?.getAttribute("data-density")).toBe("compact");
    expect(screen.getByRole("table").getAttribute("aria-busy")).toBe("true");
  });

  test("activatable rows answer to click and Enter, but not to clicks on their own buttons", async () => {
    const user = userEvent.setup();
    const onActivate = vi.fn<(row: Row) => void>();
    const onDelete = vi.fn<(row: Row) => void>();
    render(
      <Table
        caption="Ventas"
        columns={columns(onDelete)}
        rows={ROWS}
        rowKey={(row) => row.id}
        onRowActivate={onActivate}
        selectedKey="b"
      />,
    );
    const [, first, second] = screen.getAllByRole("row");
    expect([first?.getAttribute("aria-current"), second?.getAttribute("aria-current")]).toEqual([null, "true"]);

    await user.click(screen.getByText("Café americano"));
    await user.click(screen.getByRole("button", { name: "Eliminar Pan dulce" }));
    (document.activeElement as HTMLElement).blur();
    await user.tab();
    expect(document.activeElement).toBe(first);
    await user.keyboard("{Enter}");
    await user.tab(); // the row's own button
    await user.keyboard("{Enter}");

    expect(onActivate.mock.calls.map(([row]) => row.id)).toEqual(["a", "a"]);
    expect(onDelete.mock.calls.map(([row]) => row.id)).toEqual(["b", "a"]);
  });
});
