// A scan or a quantity change redraws the changed line and the totals, not the
// other lines nor the favorites: at the counter every redraw is a delay
// between the scanner's Enter and the line on screen. The new line shows its
// amount at once; the service's quote follows.
import "../../kit/testSupport";
import { render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { beforeEach, describe, expect, it, vi } from "vitest";
import type { PosLookupQuery } from "../../core/api/counter";
import { formatTenThousandths, lineAmount, parseTenThousandths } from "../../core/decimal";
import type { SaleInput } from "../../core/records/counter";
import { parseCurrentCash } from "../../core/records/cash";
import { Organization } from "../../core/records/session";
import type { ShellApiClient } from "../../core/modules/contract";
import { cashSession, ids, sessionInfo } from "../../test/recordFixtures";
import type { SaleCapabilities } from "./capabilities";
import { quote, row, variantB } from "./saleFixtures";
import { SaleScreen } from "./SaleScreen";
import type * as CartLineRowModule from "./CartLineRow";
import type * as ResultCardModule from "../search/ResultCard";

const tallies = vi.hoisted(() => ({ lines: new Map<string, number>(), cards: new Map<string, number>() }));

vi.mock("./CartLineRow", async (importOriginal) => {
  const real = await importOriginal<typeof CartLineRowModule>();
  const { countedRenders } = await import("../../test/renderCounts");
  return { ...real, CartLineRow: countedRenders(real.CartLineRow, (props) => props.line.item.variantId, tallies.lines) };
});
vi.mock("../search/ResultCard", async (importOriginal) => {
  const real = await importOriginal<typeof ResultCardModule>();
  const { countedRenders } = await import("../../test/renderCounts");
  return { ...real, ResultCard: countedRenders(real.ResultCard, (props) => props.item.productName, tallies.cards) };
});

const soda = row();
const bread = row({ variantId: variantB, productName: "Pan", variantName: "Bolillo", code: "200" });
const water = row({ variantId: "6f7a8b9c-0d1e-4f6a-9b7c-8d9e0f1a2b3e", productName: "Agua", code: "300", isFavorite: true });

/** A quote that prices every line at its list price, with one quote line per sale line. */
function priced(input: SaleInput) {
  const lines = input.lines.map((line) => {
    const amount = lineAmount(line.quantity, "18.0000");
    return {
      variantId: line.variantId,
      quantity: line.quantity,
      unitPrice: "18.0000",
      grossAmount: amount,
      wholesaleApplied: false,
      promotionDiscountAmount: "0.0000",
      manualDiscountAmount: "0.0000",
      finalAmount: amount,
      promotions: [],
    };
  });
  const total = formatTenThousandths(lines.reduce((sum, line) => sum + parseTenThousandths(line.finalAmount), 0n));
  return quote({ lines, subtotal: total, total });
}

const capabilities: SaleCapabilities = {
  createCustomers: false,
  sellOnCredit: false,
  discounts: true,
  redeemPoints: false,
  viewCustomers: true,
  viewSales: false,
  openCashSession: false,
  createProduct: false,
  issueFiscal: false,
  cancelFiscal: false,
  downloadFiscal: false,
};

function showCounter(active = true) {
  const onNavigate = vi.fn();
  const reportWork = vi.fn();
  const api = {
    listWarehouses: vi.fn(async () => [
      { id: ids.warehouse, branchId: ids.branch, name: "Bodega", code: "B1", status: "active", isDefault: true },
    ]),
    listRegisters: vi.fn(async () => [
      { id: ids.register, organizationId: ids.org, branchId: ids.branch, name: "Caja 1", code: "C1", status: "active" },
    ]),
    listPriceLists: vi.fn(async () => [
      { id: ids.priceList, organizationId: ids.org, name: "General", code: "GEN", isDefault: true, status: "active" },
    ]),
    getCurrentCash: vi.fn(async () => parseCurrentCash(cashSession())),
    listHardwareDevices: vi.fn(async () => []),
    lookupPos: vi.fn(async (_org: string, query: PosLookupQuery) => {
      if (query.favorites) return { data: [water] };
      if (query.query === bread.code) return { data: [{ ...bread, exactCodeMatch: true }] };
      return { data: [soda, bread] };
    }),
    previewPricing: vi.fn(async (_org: string, input: SaleInput) => priced(input)),
    lookupCustomers: vi.fn(async () => []),
    createCustomer: vi.fn(),
  };
  const screenWith = (on: boolean) => (
    <SaleScreen
      apiClient={api as unknown as ShellApiClient}
      organization={Organization.parse(sessionInfo().memberships[0]!.organization)}
      branch={{ id: ids.branch, organizationId: ids.org, name: "Centro", code: "CEN" }}
      user={{ id: ids.user, email: "luis@demo.veskar.mx", displayName: "Luis" }}
      permissions={["sales.create"]}
      capabilities={capabilities}
      hardwareBridge={null}
      active={on}
      onNavigate={onNavigate}
      reportWork={reportWork}
    />
  );
  const view = render(screenWith(active));
  return { api, show: (on: boolean) => view.rerender(screenWith(on)) };
}

const cart = () => within(screen.getByRole("region", { name: "Carrito" }));
const charge = (total: string) => screen.findByRole("button", { name: `Cobrar · ${total}` });

beforeEach(() => {
  tallies.lines.clear();
  tallies.cards.clear();
});

describe("redraws at the counter", () => {
  it("a scan and a quantity change redraw only their own line, never an unchanged line or the favorites", async () => {
    showCounter();
    await userEvent.click(await screen.findByRole("button", { name: /^Refresco/ }));
    await charge("$18.00");
    await screen.findByRole("button", { name: /^Agua/ });
    tallies.lines.clear();
    tallies.cards.clear();

    // A keyboard scanner types the code and presses Enter.
    await userEvent.type(screen.getByRole("textbox", { name: "Buscar o escanear producto" }), `${bread.code}{Enter}`);
    await charge("$36.00");
    expect(tallies.lines.get(bread.variantId)).toBeGreaterThan(0);
    expect(tallies.lines.get(soda.variantId) ?? 0).toBe(0);
    expect(tallies.cards.get("Agua") ?? 0).toBe(0);

    tallies.lines.clear();
    const breadLine = cart().getByRole("listitem", { name: /Pan/ });
    await userEvent.click(within(breadLine).getByRole("button", { name: "Aumentar" }));
    await charge("$54.00");
    expect(tallies.lines.get(bread.variantId)).toBeGreaterThan(0);
    expect(tallies.lines.get(soda.variantId) ?? 0).toBe(0);
    expect(tallies.cards.get("Agua") ?? 0).toBe(0);
  });

  it("a line whose quote line reads differently is redrawn with it", async () => {
    const { api, show } = showCounter();
    await userEvent.click(await screen.findByRole("button", { name: /^Refresco/ }));
    await charge("$18.00");
    // Back from another module the price is verified again, and now a promotion applies.
    api.previewPricing.mockImplementation(async (_org: string, input: SaleInput) => {
      const plain = priced(input);
      const lines = plain.lines.map((line) => ({ ...line, promotionDiscountAmount: "3.0000", finalAmount: "15.0000" }));
      return quote({ ...plain, lines, promotionDiscountTotal: "3.0000", total: "15.0000" });
    });
    show(false);
    show(true);
    await charge("$15.00");
    const line = cart().getByRole("listitem", { name: /Refresco/ });
    await waitFor(() => expect(within(line).getByText(/Ahorro promo/).textContent).toContain("3.00"));
    expect(within(line).getAllByText("$15.00")).toHaveLength(1);
  });

  it("a scanned line shows its list-price amount at once; the quote only confirms it", async () => {
    const { api } = showCounter();
    let release: () => void = () => undefined;
    const held = new Promise<void>((resolve) => (release = resolve));
    api.previewPricing.mockImplementation(async (_org: string, input: SaleInput) => {
      await held;
      return priced(input);
    });
    await userEvent.type(await screen.findByRole("textbox", { name: "Buscar o escanear producto" }), `${bread.code}{Enter}`);
    const line = await cart().findByRole("listitem", { name: /Pan/ });
    expect(within(line).getByText("$18.00")).toBeTruthy();
    expect(screen.getByRole("button", { name: "Actualizar precio para cobrar" })).toBeTruthy();
    release();
    await charge("$18.00");
  });
});
