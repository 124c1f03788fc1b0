import { describe, expect, it } from "vitest";
import { ApiClientError } from "../../core/api/errors";
import { ids } from "../../test/recordFixtures";
import { register, shopOrder } from "./webOrderFixtures";
import {
  awaitsCharge,
  branchOrders,
  chargedOrder,
  initialMethodFor,
  isClientError,
  nextStep,
  statusLabel,
  usableRegisters,
  whatsappLink,
} from "./webOrderRules";

describe("order statuses", () => {
  it.each([
    // status, saleId, label, offered step, may be charged
    ["pending_payment", null, "Nuevo", "accepted", false],
    ["accepted", null, "En proceso", "ready_for_payment", false],
    ["ready_for_payment", null, "Listo para cobrar", null, true],
    ["paid", null, "Pagado", null, true],
    ["paid", "sale-1", "Pagado", null, false],
    ["ready_for_fulfillment", "sale-1", "Pagado · entrega pendiente", "fulfilled", false],
    ["ready_for_fulfillment", null, "Pagado · entrega pendiente", null, false],
    ["fulfilled", "sale-1", "Completado", null, false],
    ["cancelled", null, "Cancelado", null, false],
    ["on_hold", null, "En revisión", null, false],
  ])("%s (sale %s)", (status, saleId, label, step, chargeable) => {
    const order = shopOrder({ status, saleId });
    expect(statusLabel(status)).toBe(label);
    expect(nextStep(order)?.status ?? null).toBe(step);
    expect(awaitsCharge(order)).toBe(chargeable);
  });

  it("a paid order is charged with other and then waits for delivery; the rest end fulfilled", () => {
    expect(initialMethodFor(shopOrder({ status: "paid" }))).toBe("other");
    expect(initialMethodFor(shopOrder())).toBe("cash");
    expect(chargedOrder(shopOrder({ status: "paid" }), "s").status).toBe("ready_for_fulfillment");
    expect(chargedOrder(shopOrder(), "s")).toMatchObject({ status: "fulfilled", saleId: "s" });
  });
});

describe("WhatsApp contact", () => {
  it.each([
    [
      "55 1111 2222",
      "ready_for_payment",
      "5511112222",
      "Hola Lucía Hernández, te contactamos de Abarrotes Rosa sobre tu pedido WEB-00007.",
    ],
    [
      "+52 (55) 1111-2222",
      "ready_for_fulfillment",
      "525511112222",
      "Hola Lucía Hernández, te contactamos de Abarrotes Rosa sobre tu pedido WEB-00007. Está listo para recoger.",
    ],
    ["123", "ready_for_payment", null, null],
    [null, "ready_for_payment", null, null],
    ["1".repeat(16), "ready_for_payment", null, null],
  ])("%s while %s", (phone, status, digits, text) => {
    const link = whatsappLink(shopOrder({ customerPhone: phone, status }), "Abarrotes Rosa");
    if (digits === null || text === null) return expect(link).toBeNull();
    const url = new URL(link ?? "");
    expect(url.origin + url.pathname).toBe(`https://wa.me/${digits}`);
    expect(url.searchParams.get("text")).toBe(text);
  });

  it("a delivery ready to go says so", () => {
    const link = whatsappLink(shopOrder({ status: "ready_for_fulfillment", fulfillmentMethod: "delivery" }), "X");
    expect(new URL(link ?? "").searchParams.get("text")).toMatch(/ Está listo para entregar\.$/);
  });
});

describe("branch and registers", () => {
  it("keeps only the branch's orders and counts the new ones", () => {
    const other = "99999999-0000-4000-8000-000000000000";
    const orders = [shopOrder({ status: "pending_payment" }), shopOrder({ branchId: other, status: "pending_payment" }), shopOrder()];
    const kept = branchOrders(orders, ids.branch);
    expect(kept.orders).toHaveLength(2);
    expect(kept.fresh).toBe(1);
  });

  it("charges only at active registers of the order's organization and branch", () => {
    const other = "99999999-0000-4000-8000-000000000000";
    const registers = [
      register({ status: "inactive" }),
      register({ branchId: other }),
      register({ organizationId: other }),
      register({ name: "Caja 2" }),
    ];
    expect(usableRegisters(registers, ids.org, ids.branch).map((r) => r.name)).toEqual(["Caja 2"]);
  });

  it.each([
    [new ApiClientError(409, "quote_stale", "x"), true],
    [new ApiClientError(500, undefined, "x"), false],
    [new TypeError("Failed to fetch"), false],
  ])("%s is a definite refusal: %s", (error, expected) => {
    expect(isClientError(error)).toBe(expected);
  });
});
