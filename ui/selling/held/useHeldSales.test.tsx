import { act, render, renderHook, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import { ApiClientError } from "../../core/api/errors";
import type { SaleInput } from "../../core/records/counter";
import type { CustomerDetail } from "../../core/records/customers";
import type { Sale, SaleSummary } from "../../core/records/sales";
import { deferred } from "../../test/deferred";
import { at, ids, sale, saleInput } from "../../test/recordFixtures";
import type { ActionGuard } from "../../core/actions/useActionGuard";
import type { CartLine } from "../sale/saleContracts";
import { HeldSalesDialog } from "./HeldSalesDialog";
import { HELD_TEXT } from "./heldSales";
import { useHeldSales, type HeldSalesClient, type UseHeldSalesOptions } from "./useHeldSales";

const summary = (overrides: Partial<SaleSummary> = {}): SaleSummary => ({
  id: ids.sale,
  folio: "A-1",
  status: "held",
  branchName: "Centro",
  registerName: "Caja 1",
  cashierName: "Luis",
  customerName: null,
  total: "10.0000",
  createdAt: at,
  completedAt: null,
  ...overrides,
});

const page = (data: SaleSummary[], nextCursor: string | null = null) => ({ data, nextCursor });

function fakeClient() {
  return {
    listSales: vi.fn<HeldSalesClient["listSales"]>(async () => page([])),
    getSale: vi.fn<HeldSalesClient["getSale"]>(async () => sale() as Sale),
    holdSale: vi.fn<HeldSalesClient["holdSale"]>(async () => sale() as Sale),
    updateHeldSale: vi.fn<HeldSalesClient["updateHeldSale"]>(async () => sale() as Sale),
    cancelHeldSale: vi.fn<HeldSalesClient["cancelHeldSale"]>(async () => sale({ status: "cancelled" }) as Sale),
    getCustomer: vi.fn<HeldSalesClient["getCustomer"]>(async () => ({ id: "c-1" }) as CustomerDetail),
  } satisfies HeldSalesClient;
}

const guard: ActionGuard = { busy: false, run: async (action) => action() };
const aLine = { quantity: "1.0000" } as unknown as CartLine;

function setup(overrides: Partial<UseHeldSalesOptions> = {}) {
  const client = fakeClient();
  let input = saleInput() as SaleInput;
  let drawn = 0;
  const sale = { buildSaleInput: () => input, heldSaleId: null as string | null, lines: [aLine], resetSale: vi.fn() };
  const options: UseHeldSalesOptions = {
    client,
    organizationId: ids.org,
    branchId: ids.branch,
    permissions: ["sales.view"],
    sale,
    guard,
    unconfirmed: false,
    reverifyLines: vi.fn(async (lines: CartLine[]) => lines),
    applyResumed: vi.fn(),
    onShowSale: vi.fn(),
    onStatus: vi.fn(),
    onError: vi.fn(),
    confirm: vi.fn(() => true),
    newId: () => `hold-${++drawn}`,
    ...overrides,
  };
  const hook = renderHook(() => useHeldSales(options));
  const holdIds = () => client.holdSale.mock.calls.map((call) => call[1].operationId);
  const holdOnce = async () => {
    await act(async () => hook.result.current.hold());
  };
  return {
    client,
    options,
    sale,
    hook,
    holdIds,
    holdOnce,
    changeCart: () => {
      input = { ...input, note: "otra" };
    },
  };
}

describe("held and recent sales", () => {
  it("load together with the branch, held limited to 20 and recent to 12", async () => {
    const { client } = setup();
    await waitFor(() => expect(client.listSales).toHaveBeenCalledTimes(2));
    expect(client.listSales).toHaveBeenCalledWith(ids.org, { branchId: ids.branch, status: "held", limit: 20 });
    expect(client.listSales).toHaveBeenCalledWith(ids.org, { branchId: ids.branch, limit: 12 });
  });

  it("are not asked for without sales.view", async () => {
    const { client, hook } = setup({ permissions: [] });
    await act(async () => hook.result.current.reload());
    expect(client.listSales).not.toHaveBeenCalled();
  });
});

describe("stale list replies", () => {
  type Page = Awaited<ReturnType<HeldSalesClient["listSales"]>>;

  it("a slow reload that answers after a newer one is dropped", async () => {
    const { client, hook } = setup();
    await waitFor(() => expect(client.listSales).toHaveBeenCalledTimes(2));
    const slowHeld = deferred<Page>();
    client.listSales.mockImplementationOnce(() => slowHeld.promise).mockResolvedValueOnce(page([]));
    client.listSales.mockResolvedValueOnce(page([summary({ id: "new" })])).mockResolvedValueOnce(page([]));
    let older: Promise<void> = Promise.resolve();
    await act(async () => {
      older = hook.result.current.reload();
      await hook.result.current.reload();
    });
    expect(hook.result.current.held.map((row) => row.id)).toEqual(["new"]);
    await act(async () => {
      slowHeld.resolve(page([summary({ id: "old" })]));
      await older;
    });
    expect(hook.result.current.held.map((row) => row.id)).toEqual(["new"]);
  });

  it("a search answered after a newer search is dropped, and Cargar más continues the search on view", async () => {
    const { client, hook } = setup();
    await waitFor(() => expect(client.listSales).toHaveBeenCalledTimes(2));
    const slow = deferred<Page>();
    const replies: Record<string, () => Promise<Page>> = {
      "leche|": () => slow.promise,
      "pan|": async () => page([summary({ id: "pan-1" })], "pan-next"),
      "pan|pan-next": async () => page([summary({ id: "pan-1" }), summary({ id: "pan-2" })]),
    };
    client.listSales.mockImplementation((_org, filter) => {
      const reply = replies[`${filter?.search ?? ""}|${filter?.cursor ?? ""}`];
      if (!reply) throw new Error(`unexpected ${JSON.stringify(filter)}`);
      return reply();
    });
    const search = async (text: string) => {
      act(() => hook.result.current.dialog.onFiltersChange({ search: text, status: "", from: "", to: "" }));
      await act(async () => hook.result.current.dialog.onSearch());
    };
    await search("leche");
    await search("pan");
    await waitFor(() => expect(hook.result.current.dialog.historyRows.map((row) => row.id)).toEqual(["pan-1"]));
    await act(async () => slow.resolve(page([summary({ id: "leche-1" })], "leche-next")));
    expect(hook.result.current.dialog.historyRows.map((row) => row.id)).toEqual(["pan-1"]);
    expect(hook.result.current.dialog.nextCursor).toBe("pan-next");

    // Filters edited but not searched yet: the next page is still the search on view, without repeats.
    act(() => hook.result.current.dialog.onFiltersChange({ search: "leche", status: "", from: "", to: "" }));
    await act(async () => hook.result.current.dialog.onLoadMore());
    await waitFor(() => expect(hook.result.current.dialog.historyRows.map((row) => row.id)).toEqual(["pan-1", "pan-2"]));
    expect(client.listSales).toHaveBeenLastCalledWith(ids.org, expect.objectContaining({ search: "pan", cursor: "pan-next" }));
  });

  it("Cargar más is ignored while a new search runs, and a page of the old search never joins the new one", async () => {
    const { client, hook } = setup();
    await waitFor(() => expect(client.listSales).toHaveBeenCalledTimes(2));
    const slowMore = deferred<Page>();
    const slowSearch = deferred<Page>();
    client.listSales.mockResolvedValueOnce(page([summary({ id: "a-1" })], "a-next"));
    act(() => hook.result.current.dialog.onFiltersChange({ search: "a", status: "", from: "", to: "" }));
    await act(async () => hook.result.current.dialog.onSearch());
    await waitFor(() => expect(hook.result.current.dialog.nextCursor).toBe("a-next"));

    client.listSales.mockImplementationOnce(() => slowMore.promise).mockImplementationOnce(() => slowSearch.promise);
    await act(async () => hook.result.current.dialog.onLoadMore());
    act(() => hook.result.current.dialog.onFiltersChange({ search: "b", status: "", from: "", to: "" }));
    await act(async () => hook.result.current.dialog.onSearch());
    const calls = client.listSales.mock.calls.length;
    await act(async () => hook.result.current.dialog.onLoadMore());
    expect(client.listSales.mock.calls.length).toBe(calls);

    await act(async () => slowSearch.resolve(page([summary({ id: "b-1" })])));
    await act(async () => slowMore.resolve(page([summary({ id: "a-2" })])));
    expect(hook.result.current.dialog.historyRows.map((row) => row.id)).toEqual(["b-1"]);
    expect(hook.result.current.dialog.nextCursor).toBeNull();
  });
});

describe("holding a sale", () => {
  it.each([
    { case: "a lost reply, same cart: the retry keeps the id", failure: new TypeError("Failed to fetch"), changeCart: false, sameId: true },
    { case: "a lost reply, changed cart: a new hold", failure: new TypeError("Failed to fetch"), changeCart: true, sameId: false },
    {
      case: "a rejection (422): a new hold",
      failure: new ApiClientError(422, "invalid", "Sin existencias."),
      changeCart: false,
      sameId: false,
    },
  ])("$case", async ({ failure, changeCart, sameId }) => {
    const ctx = setup();
    ctx.client.holdSale.mockRejectedValueOnce(failure);
    await ctx.holdOnce();
    expect(ctx.options.onError).toHaveBeenCalledWith(failure.message);
    expect(ctx.sale.resetSale).not.toHaveBeenCalled();
    if (changeCart) ctx.changeCart();
    await ctx.holdOnce();
    const [first, second] = ctx.holdIds();
    expect(second === first).toBe(sameId);
    expect(ctx.sale.resetSale).toHaveBeenCalledTimes(1);
  });

  it("a completed hold sends the sale with its id, resets the sale, and the next hold is a new operation", async () => {
    const ctx = setup();
    await ctx.holdOnce();
    expect(ctx.client.holdSale).toHaveBeenCalledWith(ids.org, { operationId: "hold-1", ...saleInput() });
    expect(ctx.sale.resetSale).toHaveBeenCalled();
    await ctx.holdOnce();
    expect(ctx.holdIds()).toEqual(["hold-1", "hold-2"]);
  });

  it("a resumed held sale is updated instead; refused while a completion is unconfirmed", async () => {
    const ctx = setup();
    ctx.sale.heldSaleId = ids.sale;
    await ctx.holdOnce();
    expect(ctx.client.updateHeldSale).toHaveBeenCalledWith(ids.org, ids.sale, saleInput());
    expect(ctx.client.holdSale).not.toHaveBeenCalled();

    const locked = setup({ unconfirmed: true });
    await locked.holdOnce();
    expect(locked.client.holdSale).not.toHaveBeenCalled();
  });

  it("a failure without text reads the fixed message", async () => {
    const ctx = setup();
    ctx.client.holdSale.mockRejectedValueOnce(new Error(""));
    await ctx.holdOnce();
    expect(ctx.options.onError).toHaveBeenCalledWith(HELD_TEXT.holdFailed);
  });
});

describe("resuming and cancelling", () => {
  const withCustomer = () => sale({ customerId: "8e9f0a1b-2c3d-4e5f-9a6b-7c8d9e0f1a2b", loyaltyPointsRedeemed: 5 }) as Sale;

  it("asks before replacing a cart, and stops on no", async () => {
    const ctx = setup({ confirm: vi.fn(() => false) });
    await act(async () => ctx.hook.result.current.dialog.onResume(summary()));
    expect(ctx.options.confirm).toHaveBeenCalledWith(HELD_TEXT.replaceCart);
    expect(ctx.client.getSale).not.toHaveBeenCalled();
  });

  it("re-verifies the lines in the sale's warehouse and price list, fetches the customer and puts the sale on screen", async () => {
    const ctx = setup();
    ctx.client.getSale.mockResolvedValue(withCustomer());
    act(() => ctx.hook.result.current.openList());
    await act(async () => ctx.hook.result.current.dialog.onResume(summary()));
    expect(ctx.options.reverifyLines).toHaveBeenCalledWith([], ids.warehouse, ids.priceList);
    expect(ctx.client.getCustomer).toHaveBeenCalledWith(ids.org, "8e9f0a1b-2c3d-4e5f-9a6b-7c8d9e0f1a2b");
    expect(ctx.options.applyResumed).toHaveBeenCalledWith(
      expect.objectContaining({ heldSaleId: ids.sale, customer: { id: "c-1" }, points: "5" }),
    );
    expect(ctx.options.onStatus).toHaveBeenCalledWith(HELD_TEXT.resumed);
    expect(ctx.hook.result.current.dialog.open).toBe(false);
  });

  it("a line without stock in the sale's warehouse fails the whole resume", async () => {
    const ctx = setup({
      reverifyLines: vi.fn(async () => Promise.reject(new Error("Refresco · 600 ml: No pudimos verificar las existencias."))),
    });
    act(() => ctx.hook.result.current.openList());
    await act(async () => ctx.hook.result.current.dialog.onResume(summary()));
    expect(ctx.options.applyResumed).not.toHaveBeenCalled();
    expect(ctx.hook.result.current.dialog.error).toBe("Refresco · 600 ml: No pudimos verificar las existencias.");
    expect(ctx.hook.result.current.dialog.open).toBe(true);
  });

  it("cancelling the resumed held sale resets the cart; another one leaves it", async () => {
    const ctx = setup();
    ctx.sale.heldSaleId = ids.sale;
    await act(async () => ctx.hook.result.current.dialog.onCancel(summary({ id: ids.operation })));
    expect(ctx.sale.resetSale).not.toHaveBeenCalled();
    await act(async () => ctx.hook.result.current.dialog.onCancel(summary()));
    expect(ctx.client.cancelHeldSale).toHaveBeenLastCalledWith(ids.org, ids.sale);
    expect(ctx.sale.resetSale).toHaveBeenCalledTimes(1);
  });
});

describe("history dialog", () => {
  function Screen(props: { options: UseHeldSalesOptions }) {
    const held = useHeldSales(props.options);
    return (
      <>
        <button onClick={held.openList}>En espera / historial</button>
        <HeldSalesDialog {...held.dialog} />
      </>
    );
  }

  it("shows recent sales until a search, appends the next page, and opens a sale's ticket", async () => {
    const { options, client } = setup();
    const recent = summary({ id: "r-1", folio: "R-1", status: "completed" });
    client.listSales.mockImplementation(async (_org, filter) => {
      if (filter?.status === "held") return page([]);
      if (filter?.limit === 12) return page([recent]);
      if (filter?.cursor) return page([summary({ id: "s-2", folio: "S-2", status: "cancelled", registerName: null })]);
      return page([summary({ id: "s-1", folio: "S-1", status: "completed" })], "next-1");
    });
    const ticketSale = sale({ id: "s-1" }) as Sale;
    client.getSale.mockRejectedValueOnce(new Error("sin red")).mockResolvedValueOnce(ticketSale);
    render(<Screen options={options} />);
    const user = userEvent.setup();
    await user.click(screen.getByRole("button", { name: "En espera / historial" }));
    const dialog = screen.getByRole("dialog", { name: "Ventas en espera e historial" });
    expect(within(dialog).getByText(HELD_TEXT.noHeld)).toBeTruthy();
    await user.click(within(dialog).getByRole("tab", { name: "Historial" }));
    await within(dialog).findByText("Folio R-1");

    await user.type(within(dialog).getByLabelText("Buscar folio"), " S ");
    await user.click(within(dialog).getByRole("button", { name: "Buscar" }));
    await within(dialog).findByText("Folio S-1");
    expect(within(dialog).queryByText("Folio R-1")).toBeNull();
    expect(client.listSales).toHaveBeenLastCalledWith(ids.org, { branchId: ids.branch, limit: 20, search: "S" });

    await user.click(within(dialog).getByRole("button", { name: "Cargar más" }));
    await within(dialog).findByText("Folio S-2");
    expect(within(dialog).getByText("Folio S-1")).toBeTruthy();
    expect(within(dialog).getByText("Sin caja")).toBeTruthy();
    expect(within(dialog).queryByRole("button", { name: "Cargar más" })).toBeNull();

    // A failed fetch leaves the list open, without a message.
    await user.click(within(dialog).getByText("Folio S-1"));
    await waitFor(() => expect(client.getSale).toHaveBeenCalledTimes(1));
    expect(screen.getByRole("dialog", { name: "Ventas en espera e historial" })).toBeTruthy();
    expect(within(dialog).queryByRole("alert")).toBeNull();
    await user.click(within(dialog).getByText("Folio S-1"));
    await waitFor(() => expect(options.onShowSale).toHaveBeenCalledWith(ticketSale));
    await waitFor(() => expect(screen.queryByRole("dialog", { name: "Ventas en espera e historial" })).toBeNull());
  });
});
