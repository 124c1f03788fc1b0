import { render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import { parseSaleSummary } from "../../core/records/sales";
import type { QueriesApi } from "./queriesLoad";
import { QueriesScreen } from "./QueriesScreen";

const sale = (folio: string, id: string) =>
  parseSaleSummary({
    id,
    folio,
    status: "completed",
    branchName: "Centro",
    registerName: "Caja 1",
    cashierName: "Ana",
    customerName: null,
    total: "1234.5000",
    createdAt: "2026-12-10T15:00:00.000Z",
    completedAt: "2026-12-10T15:00:00.000Z",
  });

const ID = (n: number) => `00000000-0000-4000-8000-${String(n).padStart(12, "0")}`;

function fakeApi(overrides: Partial<Record<keyof QueriesApi, unknown>> = {}) {
  const api = {
    listSales: vi.fn(async () => ({ data: [sale("V-1", ID(1))], nextCursor: "c2" })),
    listPurchases: vi.fn(async () => ({ data: [], nextCursor: null })),
    listInventoryMovements: vi.fn(async () => ({ data: [], nextCursor: null })),
    listCashSessions: vi.fn(async () => ({ data: [], nextCursor: null })),
    ...overrides,
  };
  return api as unknown as QueriesApi & typeof api;
}

function show(api: QueriesApi, permissions = ["sales.view", "cash.view"]) {
  const onNavigate = vi.fn();
  render(
    <QueriesScreen
      api={api}
      organizationId="o1"
      currency="MXN"
      branchId="b1"
      permissions={permissions}
      modules={["pos", "cash"]}
      onNavigate={onNavigate}
    />,
  );
  return onNavigate;
}

describe("queries screen", () => {
  it("lists the branch's sales, pages with Ver más and searches after a pause", async () => {
    const listSales = vi
      .fn()
      .mockResolvedValueOnce({ data: [sale("V-1", ID(1))], nextCursor: "c2" })
      .mockResolvedValueOnce({ data: [sale("V-2", ID(2))], nextCursor: null })
      .mockResolvedValue({ data: [], nextCursor: null });
    show(fakeApi({ listSales }));
    expect(await screen.findByText("V-1")).toBeTruthy();
    expect(screen.getByText("MXN 1,234.50")).toBeTruthy();
    expect(listSales).toHaveBeenCalledWith("o1", { limit: 50, branchId: "b1" });
    await userEvent.click(screen.getByRole("button", { name: "Ver más" }));
    expect(await screen.findByText("V-2")).toBeTruthy();
    expect(screen.getByText("V-1")).toBeTruthy();
    expect(listSales).toHaveBeenLastCalledWith("o1", { limit: 50, branchId: "b1", cursor: "c2" });

    await userEvent.type(screen.getByLabelText("Buscar movimientos"), "V-9");
    await waitFor(() => expect(listSales).toHaveBeenLastCalledWith("o1", { limit: 50, branchId: "b1", search: "V-9" }));
    // One request for the settled text, none for each keystroke.
    expect(listSales).toHaveBeenCalledTimes(3);
  });

  it("a failed query offers Reintentar; an empty kind leads to its module", async () => {
    const api = fakeApi({
      listSales: vi.fn().mockRejectedValueOnce(new Error("sin red")).mockResolvedValue({ data: [], nextCursor: null }),
    });
    const onNavigate = show(api);
    expect(await screen.findByText("Consulta no disponible")).toBeTruthy();
    expect(screen.getByText("sin red")).toBeTruthy();
    await userEvent.click(screen.getByRole("button", { name: "Reintentar" }));
    expect(await screen.findByText("Aún no hay movimientos")).toBeTruthy();
    await userEvent.click(screen.getByRole("button", { name: "Ir a Venta" }));
    expect(onNavigate).toHaveBeenCalledWith("pos");
  });

  it("switching kind clears the filters and asks the kind's own list", async () => {
    const api = fakeApi();
    show(api);
    await screen.findByText("V-1");
    await userEvent.click(screen.getByRole("button", { name: "Cortes de caja" }));
    await waitFor(() => expect(api.listCashSessions).toHaveBeenCalledWith("o1", { limit: 50, branchId: "b1" }));
    expect(screen.getByRole("option", { name: "Abierta" })).toBeTruthy();
  });

  it("without any read permission says so", () => {
    show(fakeApi(), []);
    expect(screen.getByText("Consultas no disponibles")).toBeTruthy();
  });
});
