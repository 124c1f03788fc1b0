import { render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import { deferred } from "../../test/deferred";
import type { HomeApi } from "./homeLoad";
import { HomeScreen } from "./HomeScreen";
import { homeCan } from "./homeTestSupport";

const OWNER = ["products.manage", "inventory.adjust", "inventory.view", "sales.view", "cash.view", "reports.view", "reports.sales"];
const page = (data: unknown[]) => ({ data, nextCursor: null });

function summary(net: string) {
  return {
    report: "summary",
    currency: "MXN",
    period: { timezone: "America/Mexico_City" },
    kpis: [
      { key: "net", label: "Venta neta", value: net, format: "money" },
      { key: "tickets", label: "Tickets", value: "3", format: "number" },
      { key: "averageTicket", label: "Ticket promedio", value: null, format: "money" },
      { key: "units", label: "Unidades", value: "9", format: "number" },
    ],
  };
}

function fakeApi(overrides: Partial<Record<keyof HomeApi, unknown>> = {}) {
  const api = {
    listProducts: vi.fn(async () => page([{ id: "p" }])),
    listInventoryTotals: vi.fn(async () => ({ data: [{ quantity: "4.0000" }] })),
    listSales: vi.fn(async () => page([{ id: "s" }])),
    listBookingServices: vi.fn(async () => []),
    listProviders: vi.fn(async () => []),
    listAppointments: vi.fn(async () => []),
    getReport: vi.fn(async () => summary("1234.5")),
    listCashSessions: vi.fn(async () => page([{ registerName: "Caja 1" }])),
    listWarehouses: vi.fn(async () => [{ id: "w1", branchId: "b1", name: "Principal", code: "P", status: "active", isDefault: true }]),
    listStockAlerts: vi.fn(async () => ({ data: [] })),
    listPurchases: vi.fn(async () => ({ data: [] })),
    ...overrides,
  };
  return api as unknown as HomeApi & typeof api;
}

function show(api: HomeApi, permissions = OWNER, hour = 9) {
  const onNavigate = vi.fn();
  render(
    <HomeScreen
      api={api}
      organizationId="o1"
      branch={{ id: "b1", name: "Centro" }}
      profileKey="grocery"
      presets={[]}
      navigation={[
        { id: "pos", featureKey: "pos", label: "Venta", requiredPermission: "x", order: 0 },
        { id: "inventory", featureKey: "inventory", label: "Inventario", requiredPermission: "x", order: 1 },
      ]}
      can={homeCan(permissions)}
      onNavigate={onNavigate}
      now={() => new Date(2026, 11, 15, hour, 0)}
    />,
  );
  return onNavigate;
}

describe("home panel", () => {
  it("an established shop sees today's figures, its open register and no first steps", async () => {
    show(fakeApi());
    expect(screen.getByRole("heading", { level: 1 })?.textContent).toBe("Buenos días Sucursal Centro");
    expect(await screen.findByText("MXN 1,234.50")).toBeTruthy();
    expect(screen.getByText("Ticket promedio").nextSibling?.textContent).toBe("No disponible");
    expect(screen.queryByText("Unidades")).toBeNull();
    expect(await screen.findByText("Caja abierta")).toBeTruthy();
    expect(screen.queryByText("Empieza con VESKAR")).toBeNull();
  });

  it("a new shop is guided, and a step navigates", async () => {
    const onNavigate = show(fakeApi({ listProducts: vi.fn(async () => page([])), listSales: vi.fn(async () => page([])) }));
    const step = await screen.findByRole("button", { name: "Agrega tu primer producto" });
    expect(screen.getByRole("button", { name: "Registra stock" })).toHaveProperty("disabled", true);
    await userEvent.click(step);
    expect(onNavigate).toHaveBeenCalledWith("products:new");
    expect(screen.queryByText("Hoy en tu sucursal")).toBeNull();
  });

  it("a failed request leaves its fact unknown; only the summary and the cash check say so, with Reintentar", async () => {
    const api = fakeApi({
      listProducts: vi.fn(async () => Promise.reject(new Error("red"))),
      getReport: vi.fn().mockRejectedValueOnce(new Error("red")).mockResolvedValue(summary("10")),
      listCashSessions: vi.fn().mockRejectedValueOnce(new Error("red")).mockResolvedValue(page([])),
    });
    show(api);
    expect(await screen.findByText(/No se pudo cargar el resumen/)).toBeTruthy();
    expect(await screen.findByText(/No se pudo consultar la caja/)).toBeTruthy();
    await userEvent.click(screen.getAllByRole("button", { name: "Reintentar" })[0]!);
    expect(await screen.findByText("MXN 10.00")).toBeTruthy();
    expect(await screen.findByText("La caja aún no está abierta")).toBeTruthy();
  });

  it("a reply for an older load key is dropped", async () => {
    const first = deferred<unknown>();
    const api = fakeApi({
      getReport: vi.fn().mockReturnValueOnce(first.promise).mockResolvedValue(summary("20")),
      listCashSessions: vi.fn().mockRejectedValueOnce(new Error("red")).mockResolvedValue(page([])),
    });
    show(api);
    // The failed cash check offers a retry: a new load key while the first summary is in flight.
    await userEvent.click(await screen.findByRole("button", { name: "Reintentar" }));
    expect(await screen.findByText("MXN 20.00")).toBeTruthy();
    first.resolve(summary("999"));
    await first.promise;
    await waitFor(() => expect(api.getReport).toHaveBeenCalledTimes(2));
    expect(screen.queryByText("MXN 999.00")).toBeNull();
    expect(screen.getByText("MXN 20.00")).toBeTruthy();
  });

  it("without the reports permission there is no summary, and without cash.view no cash notice", async () => {
    show(fakeApi(), ["sales.view", "products.manage"]);
    await waitFor(() => expect(screen.getByText("No hay avisos para mostrar ahora.")).toBeTruthy());
    expect(screen.queryByText("Hoy en tu sucursal")).toBeNull();
  });
});
