import "../../kit/testSupport";
import { render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import { ApiClientError } from "../../core/api/errors";
import type { Promotion } from "../../core/records/promotions";
import { ids } from "../../test/recordFixtures";
import { product, summary } from "../catalog/catalogFixtures";
import type { PromotionsApi } from "./promotionsLoad";
import { PromotionsScreen } from "./PromotionsScreen";

const OFFER: Promotion = {
  id: ids.sale,
  organizationId: ids.org,
  name: "Yogurt 3 × 2",
  description: null,
  status: "active",
  type: "buy_x_get_y",
  priority: 0,
  stackable: false,
  percentageOff: null,
  fixedAmount: null,
  quantityRequired: null,
  quantityPrice: null,
  buyQuantity: 3,
  payQuantity: 2,
  minimumQuantity: null,
  minimumAmount: null,
  startsAt: null,
  endsAt: null,
  targets: [{ id: ids.operation, targetType: "product", targetId: ids.variant, targetName: "Yogurt" }],
  explanation: "Lleva 3 y paga 2 en Yogurt.",
  createdAt: "2026-01-01T00:00:00.000Z",
  updatedAt: "2026-01-01T00:00:00.000Z",
};

function fakeApi(list: Promotion[] = [OFFER]) {
  return {
    listPromotions: vi.fn<PromotionsApi["listPromotions"]>(async () => ({ data: list })),
    createPromotion: vi.fn<PromotionsApi["createPromotion"]>(async () => OFFER),
    updatePromotion: vi.fn<PromotionsApi["updatePromotion"]>(async () => OFFER),
    listProducts: vi.fn<PromotionsApi["listProducts"]>(async () => ({ data: [summary({ name: "Palomitas" })], nextCursor: null })),
    getProduct: vi.fn<PromotionsApi["getProduct"]>(async (_org, id) => product({ id, name: "Palomitas" })),
    listCategories: vi.fn<PromotionsApi["listCategories"]>(async () => []),
    listBrands: vi.fn<PromotionsApi["listBrands"]>(async () => []),
  };
}

describe("the promotions screen", () => {
  it("lists the offers and deactivates one by sending it back whole with the new status", async () => {
    const api = fakeApi();
    render(<PromotionsScreen api={api as unknown as PromotionsApi} organizationId={ids.org} canManage />);
    expect(await screen.findByText("Lleva 3 y paga 2 en Yogurt.")).toBeTruthy();
    expect(screen.getByText("Sin inicio — Sin fin")).toBeTruthy();
    await userEvent.click(screen.getByRole("button", { name: "Desactivar Yogurt 3 × 2" }));
    await waitFor(() => expect(api.updatePromotion).toHaveBeenCalledTimes(1));
    expect(api.updatePromotion.mock.calls[0]![2]).toMatchObject({ status: "inactive", buyQuantity: 3, payQuantity: 2 });
    await waitFor(() => expect(api.listPromotions).toHaveBeenCalledTimes(2));
  });

  it("creates a 3 × 2 for a chosen product and shows the service's refusal in the dialog", async () => {
    const api = fakeApi([]);
    api.createPromotion.mockRejectedValueOnce(new ApiClientError(422, "validation_error", "No repitas el mismo alcance."));
    render(<PromotionsScreen api={api as unknown as PromotionsApi} organizationId={ids.org} canManage />);
    expect(await screen.findByText("No hay promociones")).toBeTruthy();
    await userEvent.click(screen.getByRole("button", { name: "Nueva promoción" }));
    await userEvent.type(screen.getByLabelText(/^Nombre/), "Palomitas 3 × 2");
    await userEvent.click(screen.getByRole("button", { name: "Lleva X, paga Y" }));
    await userEvent.clear(screen.getByLabelText("Unidades que lleva"));
    await userEvent.type(screen.getByLabelText("Unidades que lleva"), "3");
    await userEvent.clear(screen.getByLabelText("Unidades que paga"));
    await userEvent.type(screen.getByLabelText("Unidades que paga"), "2");
    await userEvent.click(await screen.findByRole("checkbox", { name: "Palomitas" }));
    await userEvent.click(screen.getByRole("button", { name: "Guardar promoción" }));
    expect(await screen.findByText("No repitas el mismo alcance.")).toBeTruthy();
    expect(api.createPromotion.mock.calls[0]![1]).toMatchObject({
      name: "Palomitas 3 × 2",
      type: "buy_x_get_y",
      buyQuantity: 3,
      payQuantity: 2,
      percentageOff: null,
      targets: [{ targetType: "product" }],
    });
  });
});
