import "../../kit/testSupport";
import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useState } from "react";
import { describe, expect, it } from "vitest";
import { Field } from "../../kit";
import { RowGroup } from "./RowGroup";

type Row = { key: string; name: string };

function Harness({ onRows }: { onRows: (rows: Row[]) => void }) {
  const [rows, setRows] = useState<Row[]>([
    { key: "a", name: "Caja" },
    { key: "b", name: "Paquete" },
  ]);
  return (
    <RowGroup
      title="Filas"
      note="Nota"
      rows={rows}
      disabled={false}
      removeLabel={(n) => `Quitar fila ${n}`}
      addLabel="Añadir fila"
      newRow={() => ({ key: `n${rows.length}`, name: "" })}
      onChange={(next) => {
        setRows(next);
        onRows(next);
      }}
      fields={(row, edit) => (
        <Field label={`Nombre ${row.key}`} value={row.name} onChange={(event) => edit({ name: event.target.value })} />
      )}
    />
  );
}

describe("a list of editable rows", () => {
  it("edits, removes and adds the row asked for and leaves the others as they were", async () => {
    const user = userEvent.setup();
    let rows: Row[] = [];
    render(<Harness onRows={(next) => (rows = next)} />);
    await user.type(screen.getByLabelText("Nombre b"), " 6");
    expect(rows).toEqual([
      { key: "a", name: "Caja" },
      { key: "b", name: "Paquete 6" },
    ]);
    await user.click(screen.getByRole("button", { name: "Quitar fila 1" }));
    expect(rows).toEqual([{ key: "b", name: "Paquete 6" }]);
    await user.click(screen.getByRole("button", { name: "Añadir fila" }));
    expect(rows).toEqual([
      { key: "b", name: "Paquete 6" },
      { key: "n1", name: "" },
    ]);
    expect(screen.getByRole("button", { name: "Quitar fila 2" })).toBeTruthy();
  });
});
