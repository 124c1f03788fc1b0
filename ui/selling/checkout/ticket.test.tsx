import { render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import { parseSale, type Sale } from "../../core/records/sales";
import { at, ids, sale } from "../../test/recordFixtures";
import { SaleTicket } from "./SaleTicket";
import { dateTimeText, ticketView } from "./ticket";

function line(overrides: Record<string, unknown>) {
  return {
    id: "9d0e1f2a-3b4c-4d5e-8f6a-7b8c9d0e1f2a",
    variantId: ids.variant,
    quantity: "2.0000",
    baseQuantity: "2.0000",
    unitPrice: "50.0000",
    grossAmount: "100.0000",
    wholesaleApplied: false,
    discountAmount: "0.0000",
    promotionDiscountAmount: "0.0000",
    netAmount: "100.0000",
    taxAmount: "0.0000",
    taxRate: "0.160000",
    taxTreatment: "taxable",
    taxIncluded: true,
    taxableBaseAmount: "86.2069",
    totalAmount: "100.0000",
    discountReason: null,
    note: null,
    productName: "Café molido",
    variantName: "500 g",
    unitName: "pieza",
    code: "750100",
    brandName: null,
    trackInventory: true,
    catalogKind: "stocked_product",
    presentationId: null,
    presentationName: null,
    conversionFactor: "1.0000",
    components: [],
    promotions: [],
    ...overrides,
  };
}

const ticketSale: Sale = parseSale(
  sale({
    status: "completed",
    folio: "A-204",
    customerId: "8e9f0a1b-2c3d-4e5f-9a6b-7c8d9e0f1a2b",
    customerName: "Marta Ruiz",
    customerCode: "C-0007",
    subtotal: "330.0000",
    promotionDiscountTotal: "20.0000",
    lineDiscountTotal: "5.0000",
    saleDiscountAmount: "10.0000",
    loyaltyPointsRedeemed: 50,
    loyaltyRedemptionTotal: "5.0000",
    discountTotal: "40.0000",
    total: "290.0000",
    note: "Entregar el lunes",
    completedAt: at,
    completedByName: "Luis",
    lines: [
      line({
        totalAmount: "80.0000",
        promotions: [
          {
            id: "1f2a3b4c-5d6e-4f7a-8b9c-0d1e2f3a4b5c",
            promotionId: "2a3b4c5d-6e7f-4a8b-9c0d-1e2f3a4b5c6d",
            promotionName: "2x1 café",
            promotionType: "buy_x_get_y",
            ruleSnapshot: "Lleva 2, paga 1",
            affectedQuantity: "2.0000",
            discountAmount: "20.0000",
          },
        ],
      }),
      line({
        id: "3b4c5d6e-7f8a-4b9c-8d0e-2f3a4b5c6d7e",
        quantity: "1.5000",
        unitPrice: "150.0000",
        wholesaleApplied: true,
        discountAmount: "5.0000",
        discountReason: "Empaque dañado",
        totalAmount: "220.0000",
        productName: "Azúcar",
        presentationName: "Costal",
        note: "Sin bolsa",
      }),
    ],
    payments: [
      {
        id: "4c5d6e7f-8a9b-4c0d-9e1f-3a4b5c6d7e8f",
        method: "cash",
        amount: "200.0000",
        tenderedAmount: "250.0000",
        changeAmount: "50.0000",
        reference: null,
        createdAt: at,
      },
      {
        id: "5d6e7f8a-9b0c-4d1e-8f2a-4b5c6d7e8f9a",
        method: "card",
        amount: "90.0000",
        tenderedAmount: null,
        changeAmount: "0.0000",
        reference: "AUT-1",
        createdAt: at,
      },
    ],
  }),
);

describe("sale ticket", () => {
  it("holds the header, lines with their savings, totals, payments and note, in order", () => {
    expect(ticketView(ticketSale, { organizationName: "Abarrotes Rosa", userName: "Rosa" })).toEqual({
      heading: "Abarrotes Rosa",
      header: ["Centro · Caja 1", "Folio A-204", `${dateTimeText(at)} · Luis`, "Cliente: Marta Ruiz · C-0007"],
      lines: [
        {
          title: "2 × Café molido · 500 g",
          amount: "$80.00",
          details: [{ label: "2x1 café (Lleva 2, paga 1)", amount: "−$20.00" }],
          note: null,
        },
        {
          title: "1.5 × Azúcar · Costal",
          amount: "$220.00",
          details: [{ label: "Precio mayoreo aplicado · $150.00 c/u" }, { label: "Descuento manual", amount: "−$5.00" }],
          note: "Sin bolsa",
        },
      ],
      totals: [
        { label: "Subtotal", amount: "$330.00" },
        { label: "Promociones", amount: "−$20.00" },
        { label: "Descuentos manuales", amount: "−$15.00" },
        { label: "Puntos (50)", amount: "−$5.00" },
        { label: "Ahorro total", amount: "−$40.00" },
        { label: "Total", amount: "$290.00" },
      ],
      payments: ["Efectivo: $200.00 · Recibido $250.00 · Cambio $50.00", "Tarjeta: $90.00"],
      footer: "Entregar el lunes",
    });
  });

  it("names the current user and the general public when the sale has neither, and a register-less sale reads Sin caja", () => {
    const plain = parseSale(sale({ registerId: null, registerName: null, completedByName: null }));
    const view = ticketView(plain, { organizationName: "Abarrotes Rosa", userName: "Rosa" });
    expect(view.header).toEqual(["Centro · Sin caja", "Folio A-1", `${dateTimeText(at)} · Rosa`, "Cliente: Público general"]);
  });

  it("opens with Imprimir ticket focused; Enter prints the printable ticket's markup", async () => {
    const onPrint = vi.fn();
    render(
      <SaleTicket
        sale={ticketSale}
        organizationName="Abarrotes Rosa"
        userName="Rosa"
        error={null}
        busy={false}
        onPrint={onPrint}
        onClose={() => {}}
      />,
    );
    const dialog = screen.getByRole("dialog", { name: "Venta A-204" });
    const print = within(dialog).getByRole("button", { name: "Imprimir ticket" });
    await waitFor(() => expect(document.activeElement).toBe(print));
    await userEvent.setup().keyboard("{Enter}");
    expect(onPrint).toHaveBeenCalledTimes(1);
    const markup = onPrint.mock.calls[0]![0] as string;
    expect(markup.startsWith('<div id="sale-ticket"')).toBe(true);
    const text = document.getElementById("sale-ticket")?.textContent ?? "";
    const order = ["Abarrotes Rosa", "Folio A-204", "2 × Café molido", "Subtotal", "Pagos", "Entregar el lunes"].map((part) =>
      text.indexOf(part),
    );
    expect(order.every((position, index) => position >= 0 && (index === 0 || position > order[index - 1]!))).toBe(true);
  });
});
