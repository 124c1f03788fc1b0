// The customer on the sale: how a customer reads on the counter, the quick
// creation request and the points typed for redemption.
import { formatMoneyText } from "../../kit/moneyFormat";
import type { SaleCustomer } from "./saleContracts";

export const CUSTOMER_SEARCH_DELAY_MS = 180;
export const CUSTOMER_SEARCH_LIMIT = 8;
export const CREATE_CUSTOMER_FAILED = "No fue posible crear el cliente.";

export function customerContact(customer: Pick<SaleCustomer, "phone" | "email">): string {
  return customer.phone || customer.email || "Sin contacto";
}

export function customerStanding(customer: SaleCustomer, currency: string): string {
  const credit = customer.creditEnabled
    ? `Crédito disponible ${formatMoneyText(customer.availableCredit, currency)}`
    : "Crédito deshabilitado";
  return `${customer.customerCode} · ${credit} · ${customer.currentPoints} puntos`;
}

export interface QuickCustomerForm {
  name: string;
  phone: string;
  email: string;
}

export const emptyQuickCustomer: QuickCustomerForm = { name: "", phone: "", email: "" };

export function quickCustomerInput(form: QuickCustomerForm) {
  return {
    name: form.name.trim(),
    phone: form.phone.trim() || null,
    email: form.email.trim() || null,
    creditEnabled: false,
    creditLimit: "0",
  };
}

/** Whole points from 0 to the balance: other characters are dropped and larger numbers clamp to the balance. */
export function pointsEntry(text: string, balance: number): string {
  const digits = text
    .replace(/\D/g, "")
    .replace(/^0+(?=\d)/, "")
    .slice(0, 10);
  if (digits === "") return "";
  return Number(digits) > balance ? String(balance) : digits;
}
