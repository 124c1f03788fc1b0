import "../../kit/testSupport";
import { act, render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import type { ProductWholesale } from "../../core/records/promotions";
import { ids } from "../../test/recordFixtures";
import { ProductWholesaleSection, type WholesaleSectionApi } from "./ProductWholesaleSection";

const TIERS = [
  { id: "dddddddd-0000-4000-8000-000000000001", fromQuantity: "6", unitPrice: "20.5000" },
  { id: "dddddddd-0000-4000-8000-000000000002", fromQuantity: "12", unitPrice: "19.0000" },
];

function setup(stored: ProductWholesale | Error) {
  const api = {
    getProductWholesale: vi.fn<WholesaleSectionApi["getProductWholesale"]>(async () => {
      if (stored instanceof Error) throw stored;
      return stored;
    }),
    saveProductWholesale: vi.fn<WholesaleSectionApi["saveProductWholesale"]>(async (_o, productId, body) => ({
      productId,
      ...(body as Omit<ProductWholesale, "productId">),
    })),
  };
  const panel = { onSaverChange: vi.fn(), onBusyChange: vi.fn(), onLoadFailedChange: vi.fn(), onProblemChange: vi.fn() };
  render(<ProductWholesaleSection api={api} currency="MXN" organizationId={ids.org} productId={ids.variant} {...panel} />);
  const lastSaver = () => panel.onSaverChange.mock.calls.at(-1)?.[0] as ((id: string) => Promise<void>) | null;
  return { api, panel, lastSaver };
}

describe("the editor's wholesale price", () => {
  it("blanking the price saves wholesale off with the tiers kept; a new price replaces the first tier's", async () => {
    const { api, lastSaver } = setup({ productId: ids.variant, enabled: true, tiers: TIERS });
    const field = await screen.findByLabelText("Precio mayoreo (MXN)");
    expect((field as HTMLInputElement).value).toBe("20.50");
    await userEvent.clear(field);
    await waitFor(() => expect(lastSaver()).toBeTypeOf("function"));
    await act(() => lastSaver()!(ids.variant));
    expect(api.saveProductWholesale.mock.calls[0]![2]).toEqual({ enabled: false, tiers: TIERS });

    await userEvent.type(field, "18");
    await waitFor(() => expect(lastSaver()).toBeTypeOf("function"));
    await act(() => lastSaver()!(ids.variant));
    expect(api.saveProductWholesale.mock.calls[1]![2]).toEqual({ enabled: true, tiers: [{ ...TIERS[0], unitPrice: "18" }, TIERS[1]] });
  });

  it("a zero price is a problem the editor sees before saving, and nothing is offered to save", async () => {
    const { panel, lastSaver } = setup({ productId: ids.variant, enabled: false, tiers: [] });
    await userEvent.type(await screen.findByLabelText("Precio mayoreo (MXN)"), "0");
    await waitFor(() =>
      expect(panel.onProblemChange).toHaveBeenLastCalledWith("Escribe un precio por pieza mayor que cero para 1+ piezas."),
    );
    expect(lastSaver()).toBeNull();
  });

  it("a failed load tells the editor and offers to try again", async () => {
    const { api, panel } = setup(new Error("offline"));
    await userEvent.click(await screen.findByRole("button", { name: "Reintentar" }));
    await waitFor(() => expect(api.getProductWholesale).toHaveBeenCalledTimes(2));
    expect(panel.onLoadFailedChange).toHaveBeenCalledWith(true);
  });
});
