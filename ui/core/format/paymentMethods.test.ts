import { describe, expect, it } from "vitest";
import { paymentMethodChoices, paymentMethodLabel, PLAIN_PAYMENT_METHODS } from "./paymentMethods";

describe("payment method labels", () => {
  it("offers the plain methods in the forms' order", () => {
    expect(paymentMethodChoices(PLAIN_PAYMENT_METHODS, paymentMethodLabel)).toEqual([
      { value: "cash", label: "Efectivo" },
      { value: "card", label: "Tarjeta" },
      { value: "bank_transfer", label: "Transferencia" },
      { value: "other", label: "Otro" },
    ]);
  });

  it("keeps a screen's own order and wording for the methods it adds", () => {
    const labels = { ...paymentMethodLabel, customer_credit: "Crédito a favor" };
    expect(paymentMethodChoices(["card", "customer_credit", "cash"] as const, labels)).toEqual([
      { value: "card", label: "Tarjeta" },
      { value: "customer_credit", label: "Crédito a favor" },
      { value: "cash", label: "Efectivo" },
    ]);
  });
});
