import "../../kit/testSupport";
import { render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import { ApiClientError } from "../../core/api/errors";
import type { CashSession, CashSessionDetail, CashSessionPage } from "../../core/records/cash";
import type { Register } from "../../core/records/masterData";
import { ids } from "../../test/recordFixtures";
import type { CashApi } from "./cashLoad";
import { CashScreen } from "./CashScreen";
import { cashMovement, cashSession, closedDetail, register, sessionIds } from "./testFixtures";

const organization = { id: ids.org, displayName: "Abarrotes Rosa", currency: "MXN" };
const UUID = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;

interface Setup {
  registers?: Register[];
  current?: CashSession | null;
  pages?: CashSessionPage[];
  detail?: CashSessionDetail;
}

function fakeApi({
  registers = [register],
  current = null,
  pages = [{ data: [], nextCursor: null }],
  detail = closedDetail(),
}: Setup = {}) {
  const queue = [...pages];
  return {
    listRegisters: vi.fn<CashApi["listRegisters"]>(async () => registers),
    getCurrentCash: vi.fn<CashApi["getCurrentCash"]>(async () => current),
    listCashSessions: vi.fn<CashApi["listCashSessions"]>(async () => queue.shift() ?? { data: [], nextCursor: null }),
    getCashSession: vi.fn<CashApi["getCashSession"]>(async () => detail),
    openCashSession: vi.fn<CashApi["openCashSession"]>(async () => cashSession()),
    createCashMovement: vi.fn<CashApi["createCashMovement"]>(async () => cashMovement()),
    closeCashSession: vi.fn<CashApi["closeCashSession"]>(async () => detail),
  } satisfies CashApi;
}

function show(api: CashApi, permissions: string[], pagePrint = vi.fn()) {
  render(<CashScreen apiClient={api} organization={organization} branchId={ids.branch} permissions={permissions} pagePrint={pagePrint} />);
  return pagePrint;
}

const dialog = () => screen.getByRole("dialog");

describe("CashScreen loading", () => {
  it("a branch without active registers shows only the empty state", async () => {
    const api = fakeApi({
      registers: [
        { ...register, status: "inactive" },
        { ...register, id: sessionIds.older, branchId: "ffffffff-0000-4000-8000-000000000000" },
      ],
    });
    show(api, ["cash.open"]);
    expect(await screen.findByText("Esta sucursal aún no tiene caja")).toBeTruthy();
    expect(screen.getByText("Para abrir un turno y registrar cobros, configura una caja activa en esta sucursal.")).toBeTruthy();
    expect(screen.queryByRole("button")).toBeNull();
    expect(api.getCurrentCash).not.toHaveBeenCalled();
    expect(api.listCashSessions).not.toHaveBeenCalled();
  });

  it("a failed first load shows its message; a failing Actualizar later leaves the screen as it was", async () => {
    const api = fakeApi({ current: cashSession() });
    api.listRegisters.mockRejectedValueOnce(new ApiClientError(500, "boom", "Servicio caído."));
    show(api, []);
    expect(await screen.findByText("Servicio caído.")).toBeTruthy();

    await userEvent.click(screen.getByRole("button", { name: "Actualizar" }));
    expect(await screen.findByText("Turno actual")).toBeTruthy();
    expect(api.listCashSessions).toHaveBeenCalledWith(ids.org, { branchId: ids.branch, registerId: ids.register, limit: 30 });

    api.getCurrentCash.mockRejectedValueOnce(new TypeError("Failed to fetch"));
    await userEvent.click(screen.getByRole("button", { name: "Actualizar" }));
    await waitFor(() => expect(api.getCurrentCash).toHaveBeenCalledTimes(2));
    await waitFor(() => expect(screen.getByRole("button", { name: "Actualizar" }).getAttribute("aria-busy")).toBeNull());
    expect(screen.getByText("Abierta", { selector: ".vk-badge" })).toBeTruthy();
    expect(screen.queryByRole("alert")).toBeNull();
  });

  it("changing the register loads that register's shift and history", async () => {
    const second = { ...register, id: sessionIds.older, name: "Caja 2" };
    const api = fakeApi({ registers: [register, second] });
    show(api, []);
    expect(await screen.findByText("Sesiones de Caja 1")).toBeTruthy();
    await userEvent.selectOptions(screen.getByLabelText("Caja registradora"), "Caja 2");
    expect(await screen.findByText("Sesiones de Caja 2")).toBeTruthy();
    expect(api.getCurrentCash).toHaveBeenLastCalledWith(ids.org, second.id);
    expect(api.listCashSessions).toHaveBeenLastCalledWith(ids.org, { branchId: ids.branch, registerId: second.id, limit: 30 });
  });
});

describe("CashScreen writes", () => {
  it("opens the shift with a float of 0 and reloads; a refusal of the service shows in the dialog and the alert line", async () => {
    const api = fakeApi();
    api.openCashSession.mockRejectedValueOnce(new ApiClientError(409, "cash_session_open", "Esta caja ya tiene un turno abierto."));
    show(api, ["cash.open"]);
    expect(await screen.findByText("Caja cerrada")).toBeTruthy();
    await userEvent.click(screen.getByRole("button", { name: "Abrir caja" }));
    expect(within(dialog()).getByLabelText("Caja")).toHaveProperty("value", "Caja 1");
    expect(within(dialog()).getByLabelText(/Fondo inicial/)).toHaveProperty("value", "0");

    await userEvent.click(within(dialog()).getByRole("button", { name: "Abrir caja" }));
    expect(await within(dialog()).findByText("Esta caja ya tiene un turno abierto.")).toBeTruthy();
    expect(screen.getAllByText("Esta caja ya tiene un turno abierto.")).toHaveLength(2);

    await userEvent.dblClick(within(dialog()).getByRole("button", { name: "Abrir caja" }));
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    expect(api.openCashSession).toHaveBeenCalledTimes(2);
    const [first, second] = api.openCashSession.mock.calls.map((call) => call[1]);
    expect(second).toEqual({
      operationId: expect.stringMatching(UUID),
      branchId: ids.branch,
      registerId: ids.register,
      openingAmount: "0",
    });
    expect(second?.operationId).not.toBe(first?.operationId);
    expect(api.listRegisters).toHaveBeenCalledTimes(2);
  });

  it("a movement with reason Otro and a blank note is refused before sending", async () => {
    const api = fakeApi({ current: cashSession() });
    show(api, ["cash.move"]);
    await userEvent.click(await screen.findByRole("button", { name: "Salida" }));
    expect(within(dialog()).getByText("Salida de efectivo")).toBeTruthy();
    await userEvent.type(within(dialog()).getByLabelText(/Monto/), "50");
    await userEvent.selectOptions(within(dialog()).getByLabelText("Motivo"), "Otro");
    await userEvent.type(within(dialog()).getByLabelText(/Nota obligatoria/), "   ");
    await userEvent.click(within(dialog()).getByRole("button", { name: "Confirmar salida" }));
    expect(await within(dialog()).findAllByText("La razón other requiere una nota.")).not.toHaveLength(0);
    expect(api.createCashMovement).not.toHaveBeenCalled();
  });

  it("a movement retried after a lost reply keeps its id; a changed amount gets a new one", async () => {
    const api = fakeApi({ current: cashSession() });
    api.createCashMovement.mockRejectedValueOnce(new TypeError("Failed to fetch")).mockRejectedValueOnce(new TypeError("Failed to fetch"));
    show(api, ["cash.move"]);
    await userEvent.click(await screen.findByRole("button", { name: "Entrada" }));
    const amount = within(dialog()).getByLabelText(/Monto/);
    await userEvent.type(amount, "100");
    const confirm = within(dialog()).getByRole("button", { name: "Confirmar entrada" });
    await userEvent.click(confirm);
    expect(await within(dialog()).findByText("Failed to fetch")).toBeTruthy();
    expect(api.createCashMovement).toHaveBeenCalledTimes(1);
    await userEvent.click(confirm);
    await waitFor(() => expect(api.createCashMovement).toHaveBeenCalledTimes(2));
    await userEvent.clear(amount);
    await userEvent.type(amount, "120");
    await userEvent.click(confirm);
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());

    const sent = api.createCashMovement.mock.calls.map((call) => call[1]);
    expect(sent.map((request) => request.amount)).toEqual(["100", "100", "120"]);
    expect(sent[0]).toMatchObject({ cashSessionId: sessionIds.open, type: "manual_in", reasonCode: "cash_added" });
    expect(sent[1]?.operationId).toBe(sent[0]?.operationId);
    expect(sent[2]?.operationId).not.toBe(sent[1]?.operationId);
  });

  it.each([
    {
      name: "blind, short",
      permissions: ["cash.close"],
      closed: { expectedCash: "760.0000", countedCash: "700.0000", difference: "-60.0000" },
      difference: "−$60.00",
      tone: "danger",
    },
    {
      name: "with the expected amount, over",
      permissions: ["cash.close", "cash.view_expected"],
      closed: { expectedCash: "760.0000", countedCash: "800.0000", difference: "40.0000" },
      difference: "$40.00",
      tone: "warning",
    },
  ])("closing $name shows the result and leaves the closed session in the detail", async ({ permissions, closed, difference, tone }) => {
    const blind = !permissions.includes("cash.view_expected");
    const api = fakeApi({ current: cashSession({ expectedCash: blind ? null : "760.0000" }), detail: closedDetail(closed) });
    show(api, permissions);
    if (blind) expect(await screen.findByText("Oculto hasta el cierre")).toBeTruthy();
    await userEvent.click(await screen.findByRole("button", { name: "Cerrar caja" }));
    const form = within(dialog());
    if (blind) {
      expect(form.getByText("Cuenta el efectivo disponible en caja. El importe esperado se revelará después de confirmar.")).toBeTruthy();
      expect(form.getByText("Cierre ciego: el esperado no está incluido en esta vista.")).toBeTruthy();
      expect(form.queryByText("$760.00")).toBeNull();
    } else {
      expect(form.getByText("Confirma el conteo; la diferencia quedará registrada.")).toBeTruthy();
      expect(form.getByText("Efectivo esperado").nextSibling?.textContent).toBe("$760.00");
    }
    await userEvent.type(form.getByLabelText(/Efectivo contado/), closed.countedCash.replace(".0000", ""));
    await userEvent.click(form.getByRole("button", { name: "Confirmar cierre" }));

    const result = within(dialog());
    const badge = await result.findByText(difference);
    expect(badge.className).toContain(`vk-badge--${tone}`);
    expect(result.getByText("Esperado").nextSibling?.textContent).toBe("$760.00");
    expect(api.closeCashSession).toHaveBeenCalledWith(ids.org, sessionIds.open, {
      operationId: expect.stringMatching(UUID),
      countedCash: closed.countedCash.replace(".0000", ""),
    });
    await waitFor(() => expect(api.listRegisters).toHaveBeenCalledTimes(2));

    await userEvent.click(result.getByRole("button", { name: "Terminar" }));
    const detail = within(await screen.findByRole("dialog", { name: "Detalle de sesión" }));
    expect(detail.getByText("Corte de caja · b2c3d4e5")).toBeTruthy();
    expect(detail.getByRole("button", { name: "Imprimir corte" })).toBeTruthy();
  });
});

describe("CashScreen history and cut", () => {
  it("Cargar más appends the next page of the same register", async () => {
    const api = fakeApi({
      pages: [
        { data: [closedDetail({ openedByName: "Ana" })], nextCursor: "page-2" },
        { data: [cashSession({ id: sessionIds.older, openedByName: "Beto" })], nextCursor: null },
      ],
    });
    show(api, []);
    expect(await screen.findByText("Ana")).toBeTruthy();
    expect(screen.getByText("Diferencia $0.00")).toBeTruthy();
    await userEvent.click(screen.getByRole("button", { name: "Cargar más" }));
    expect(await screen.findByText("Beto")).toBeTruthy();
    expect(screen.getByText("Ana")).toBeTruthy();
    expect(screen.getByText("3 tickets")).toBeTruthy();
    expect(api.listCashSessions).toHaveBeenLastCalledWith(ids.org, {
      branchId: ids.branch,
      registerId: ids.register,
      limit: 30,
      cursor: "page-2",
    });
    expect(screen.queryByRole("button", { name: "Cargar más" })).toBeNull();
  });

  it("Imprimir corte fetches the session again and prints the fresh cut", async () => {
    const stale = closedDetail({ openedByName: "Ana", closingNote: null }, []);
    const fresh = closedDetail({ openedByName: "Ana", closingNote: "Faltó cambio", difference: "-5.0000" }, [
      cashMovement({ type: "sale_cash", direction: "in", reasonCode: "sale", referenceFolio: "A-17", amount: "25.0000", note: null }),
    ]);
    const api = fakeApi({ pages: [{ data: [stale], nextCursor: null }] });
    api.getCashSession.mockResolvedValueOnce(stale).mockResolvedValueOnce(fresh);
    let printed: string | null = null;
    const pagePrint = show(
      api,
      [],
      vi.fn(() => {
        printed = document.getElementById("cash-cut-print")?.textContent ?? null;
      }),
    );

    await userEvent.click(await screen.findByText("Ana"));
    const detail = within(await screen.findByRole("dialog", { name: "Detalle de sesión" }));
    expect(detail.getByText("Sin movimientos.")).toBeTruthy();
    await userEvent.click(detail.getByRole("button", { name: "Imprimir corte" }));

    await waitFor(() => expect(pagePrint).toHaveBeenCalledWith("cash-cut"));
    expect(api.getCashSession).toHaveBeenCalledTimes(2);
    expect(printed).toContain("Abarrotes Rosa");
    expect(printed).toContain("Centro · Caja 1");
    expect(printed).toContain("Corte de caja · b2c3d4e5");
    expect(printed).toContain("Venta A-17");
    expect(printed).toContain("+$25.00");
    expect(printed).toContain("Nota de cierre: Faltó cambio");
    expect(printed).toContain("−$5.00");
  });
});
