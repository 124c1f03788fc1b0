import "../../kit/testSupport";
import { render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import { ApiClientError } from "../../core/api/errors";
import type { ReportResponse } from "../../core/records/reports";
import { ids } from "../../test/recordFixtures";
import type { ReportsCapabilities } from "./capabilities";
import type { ReportParams } from "./reportQuery";
import { ReportsScreen } from "./ReportsScreen";
import type { ReportsClient } from "./reportsLoad";
import { visibleSections } from "./reportSections";

const saved = vi.hoisted(() => ({ names: [] as string[] }));
vi.mock("../../core/files/fileTransfer", () => ({
  saveFile: (_blob: Blob, name: string) => {
    saved.names.push(name);
  },
}));

const period = {
  from: "2026-03-01T06:00:00.000Z",
  to: "2026-03-11T05:59:59.999Z",
  localFrom: "2026-03-01",
  localTo: "2026-03-10",
  timezone: "America/Mexico_City",
};
const previousPeriod = {
  ...period,
  from: "2026-02-19T06:00:00.000Z",
  to: "2026-03-01T05:59:59.999Z",
  localFrom: "2026-02-19",
  localTo: "2026-02-28",
};

function reply(report: ReportResponse["report"], over: Partial<ReportResponse> = {}): ReportResponse {
  return {
    report,
    period,
    previousPeriod,
    kpis: [],
    columns: [],
    rows: [],
    page: 1,
    pageSize: 25,
    totalRows: 0,
    notes: ["Cuenta las ventas completadas."],
    generatedAt: "2026-03-10T18:00:00.000Z",
    currency: "MXN",
    ...over,
  };
}

const summary = reply("summary", {
  kpis: [
    {
      key: "net",
      label: "Ventas netas",
      value: "180.0000",
      format: "money",
      basis: "period",
      previousValue: "40.0000",
      changePercent: "350.00",
    },
    { key: "tickets", label: "Tickets", value: "3", format: "number", basis: "period", previousValue: "1", changePercent: "200.00" },
    {
      key: "receivables",
      label: "Por cobrar",
      value: "25.0000",
      format: "money",
      basis: "current",
      previousValue: null,
      changePercent: null,
    },
  ],
});

const salesByDay = reply("sales", {
  columns: [
    { key: "label", label: "Día", format: "date" },
    { key: "net", label: "Ventas netas", format: "money" },
    { key: "payments", label: "Importe", format: "money" },
    { key: "tickets", label: "Tickets", format: "number" },
  ],
  rows: [
    { label: "2026-03-05", net: "150.0000", payments: "150.0000", tickets: "2" },
    { label: "2026-03-02", net: "30.0000", payments: "30.0000", tickets: "1" },
  ],
  totalRows: 60,
});

function fakeClient(answer: (report: string, params: ReportParams) => unknown) {
  return {
    getReport: vi.fn<ReportsClient["getReport"]>(async (_org, report, params = {}) => answer(report, params)),
    exportReport: vi.fn<ReportsClient["exportReport"]>(async () => new Blob(["a,b\r\n"])),
    getReportingOptions: vi.fn<ReportsClient["getReportingOptions"]>(async () => ({ data: [], hasMore: false })),
  } satisfies ReportsClient;
}

const permissions = ["reports.view", "reports.sales", "reports.products", "reports.export"];
const can = (over: Partial<ReportsCapabilities> = {}): ReportsCapabilities => ({
  sections: visibleSections(permissions, ["pos", "products"], {
    customers: "Clientes",
    sales: "Ventas",
    appointments: "Citas",
    services: "Servicios",
  }),
  export: true,
  dashboard: { products: true, inventory: false, openSale: true, appointments: false },
  openModule: () => true,
  ...over,
});

function show(client: ReportsClient, capabilities = can()) {
  const onNavigate = vi.fn();
  render(
    <ReportsScreen
      client={client}
      organizationId={ids.org}
      timezone="America/Mexico_City"
      branch={{ id: ids.branch, name: "Centro" }}
      can={capabilities}
      onNavigate={onNavigate}
      now={() => new Date("2026-03-10T18:00:00Z")}
    />,
  );
  return onNavigate;
}

describe("ReportsScreen", () => {
  it("opens on the summary for the last 30 days and fills the dashboard from the extra reports", async () => {
    const client = fakeClient((report) => (report === "summary" ? summary : salesByDay));
    show(client);
    expect(await screen.findByText("MXN 180.00")).toBeTruthy();
    expect(screen.getByText("Antes: MXN 40.00")).toBeTruthy();
    expect(screen.getByText("350 %")).toBeTruthy();
    expect(client.getReport).toHaveBeenCalledWith(ids.org, "summary", { period: "last30", branchId: ids.branch, page: 1, pageSize: 25 });
    await waitFor(() => expect(screen.getByText("Cómo avanzaron las ventas")).toBeTruthy());
    // The trend asks for days over the same period, sorted by label.
    expect(client.getReport).toHaveBeenCalledWith(
      ids.org,
      "sales",
      expect.objectContaining({ groupBy: "day", pageSize: 100, sortBy: "label", sortDirection: "asc" }),
    );
    // Ten days drawn and listed for screen readers, with the previous value beside each.
    expect(screen.getByRole("list", { name: "Valores de la tendencia" }).children).toHaveLength(10);
    expect(screen.getByText("Hay MXN 25.00 por cobrar.")).toBeTruthy();
  });

  it("shows the no-sales state with a way to the counter", async () => {
    const empty = reply("summary", {
      kpis: [{ key: "tickets", label: "Tickets", value: "0", format: "number", previousValue: "0", changePercent: null }],
    });
    const onNavigate = show(fakeClient(() => empty));
    await userEvent.click(await screen.findByRole("button", { name: "Ir a Venta" }));
    expect(onNavigate).toHaveBeenCalledWith("pos");
    expect(screen.getByText("Aún no hay ventas en este periodo")).toBeTruthy();
  });

  it("a failure offers Reintentar with the service's message", async () => {
    let fail = true;
    const client = fakeClient(() => {
      if (fail) throw new ApiClientError(422, "validation_error", "El periodo no es válido.");
      return summary;
    });
    show(client);
    expect(await screen.findByText("Reporte no disponible")).toBeTruthy();
    expect(screen.getByText("El periodo no es válido.")).toBeTruthy();
    fail = false;
    await userEvent.click(screen.getByRole("button", { name: "Reintentar" }));
    expect(await screen.findByText("MXN 180.00")).toBeTruthy();
  });

  it("the sales detail sorts, pages and exports under the period's file name", async () => {
    const client = fakeClient((report) => (report === "summary" ? summary : salesByDay));
    show(client);
    await userEvent.click(await screen.findByRole("tab", { name: "Ventas" }));
    expect(await screen.findByText("60 filas · resultados filtrados")).toBeTruthy();
    expect(screen.getByText("Página 1 de 3")).toBeTruthy();
    await userEvent.click(screen.getByRole("button", { name: "Ventas netas" }));
    await userEvent.click(screen.getByRole("button", { name: /Ventas netas/ }));
    await waitFor(() =>
      expect(client.getReport).toHaveBeenLastCalledWith(
        ids.org,
        "sales",
        expect.objectContaining({ sortBy: "net", sortDirection: "asc", page: 1 }),
      ),
    );
    await userEvent.click(screen.getByRole("button", { name: "Siguiente" }));
    await waitFor(() => expect(client.getReport).toHaveBeenLastCalledWith(ids.org, "sales", expect.objectContaining({ page: 2 })));
    await userEvent.click(screen.getByRole("button", { name: "Exportar CSV" }));
    await waitFor(() => expect(saved.names).toEqual(["VESKAR-sales-2026-03-01-2026-03-10.csv"]));
    expect(client.exportReport).toHaveBeenCalledWith(ids.org, "sales", expect.objectContaining({ sortBy: "net", page: 2 }));
  });

  it("a custom period with only Desde asks nothing and explains", async () => {
    const client = fakeClient(() => summary);
    show(client);
    await screen.findByText("MXN 180.00");
    const calls = client.getReport.mock.calls.length;
    await userEvent.selectOptions(screen.getByLabelText("Periodo"), "custom");
    await userEvent.type(screen.getByLabelText("Desde"), "2026-03-01");
    expect(screen.getByText("Selecciona ambas fechas y verifica que el inicio sea anterior o igual al fin.")).toBeTruthy();
    expect(client.getReport.mock.calls.length).toBe(calls);
    expect((screen.getByRole("button", { name: "Actualizar" }) as HTMLButtonElement).disabled).toBe(true);
  });

  it("without reports.view there is no section", () => {
    show(
      fakeClient(() => summary),
      can({ sections: [] }),
    );
    expect(screen.getByText("Sin acceso a reportes")).toBeTruthy();
    expect(screen.getByText("Tu rol no tiene secciones de reportes disponibles.")).toBeTruthy();
  });
});
