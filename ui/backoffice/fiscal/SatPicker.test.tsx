import "../../kit/testSupport";
import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { SatCatalogPage } from "../../core/records/fiscal";
import { SatPicker, type SatPickerProps } from "./SatPicker";

const page: SatCatalogPage = {
  items: [
    { code: "50202306", description: "Refrescos" },
    { code: "50202301", description: "Agua potable" },
  ],
  hasMore: true,
  source: { workbookVersion: "catCFDI", publishedAt: null },
};

function show(value: string) {
  const search = vi.fn<SatPickerProps["apiClient"]["searchSatCatalog"]>(async () => page);
  const onSelect = vi.fn<(code: string) => void>();
  render(
    <SatPicker
      apiClient={{ searchSatCatalog: search }}
      organizationId="org"
      kind="product"
      label="Clave SAT del producto"
      placeholder="Buscar por nombre o clave"
      value={value}
      onSelect={onSelect}
      active
    />,
  );
  return { search, onSelect, field: screen.getByLabelText("Clave SAT del producto") };
}

const settle = async () => {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(300);
  });
};

describe("the SAT picker", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it("starts with the selected code and names it once a search returns it", async () => {
    const { search, field } = show("50202306");
    expect((field as HTMLInputElement).value).toBe("50202306");
    await settle();
    expect(search).toHaveBeenCalledWith("org", "product", "50202306", 0);
    expect(screen.getByText("Seleccionado: 50202306 — Refrescos")).toBeTruthy();
  });

  it("typing over a selected code clears the selection; one character does not search", async () => {
    const { search, onSelect, field } = show("50202306");
    await settle();
    search.mockClear();
    fireEvent.change(field, { target: { value: "r" } });
    expect(onSelect).toHaveBeenCalledWith("");
    await settle();
    expect(search).not.toHaveBeenCalled();
    expect(screen.queryByText(/^Seleccionado:/)).toBeNull();
  });

  it("searches the settled text, pages by 15 and selects a result", async () => {
    const { search, onSelect, field } = show("");
    fireEvent.change(field, { target: { value: "re" } });
    fireEvent.change(field, { target: { value: "ref" } });
    await settle();
    expect(search.mock.calls).toEqual([["org", "product", "ref", 0]]);
    fireEvent.click(screen.getByRole("button", { name: "Más resultados" }));
    await settle();
    expect(search).toHaveBeenLastCalledWith("org", "product", "ref", 15);
    fireEvent.click(screen.getByRole("button", { name: "Anterior" }));
    await settle();
    expect(search).toHaveBeenLastCalledWith("org", "product", "ref", 0);
    fireEvent.click(screen.getByRole("button", { name: "50202301 — Agua potable" }));
    expect(onSelect).toHaveBeenLastCalledWith("50202301");
    expect((field as HTMLInputElement).value).toBe("50202301");
    expect(screen.queryByRole("button", { name: "Más resultados" })).toBeNull();
  });
});
