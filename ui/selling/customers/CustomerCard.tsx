// The customer card: the business, the name and a Code 128 of the customer
// code, printed on its own with the `customer-card` target.
import type { CustomerSummary } from "../../core/records/customers";
import { Barcode } from "../../kit/Barcode";

export const CUSTOMER_CARD_TARGET = "customer-card";

export interface CustomerCardProps {
  organizationName: string;
  customer: Pick<CustomerSummary, "name" | "customerCode">;
  tagline: string;
}

export function CustomerCard({ organizationName, customer, tagline }: CustomerCardProps) {
  return (
    <div id="customer-card" className="vk-customer-card">
      <p className="vk-customer-card__business">{organizationName}</p>
      <p className="vk-customer-card__name">{customer.name}</p>
      <Barcode value={customer.customerCode} heightMm={16} scale={3} paddingX={2} paddingY={1} className="vk-customer-card__bars" />
      <p className="vk-customer-card__code">{customer.customerCode}</p>
      <p className="vk-customer-card__tagline">{tagline}</p>
    </div>
  );
}
