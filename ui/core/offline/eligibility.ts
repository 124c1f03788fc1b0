// Which sales may be stored on this computer while the service cannot be
// reached: a single cash payment on a register, priced by a quote, with no
// customer, appointment, points or discounts. Anything else needs the service
// to check it at the moment of sale.
import type { z } from "zod";
import type { CompleteSaleRequest } from "../records/counter";
import { REFUSAL } from "./messages";

/** The completion request as the sale screen passes it. */
export type CompleteSaleInput = z.input<typeof CompleteSaleRequest>;

const isSet = (value: unknown): boolean => value !== undefined && value !== null && value !== "";

/** A discount counts only when written as something other than exactly "0" or "0.0000". */
const isDiscount = (value: string | undefined | null): boolean => isSet(value) && value !== "0" && value !== "0.0000";

/** The refusal message of the first rule the request breaks, or null when it may be queued. */
export function offlineRefusal(request: CompleteSaleInput): string | null {
  if (!isSet(request.registerId)) return REFUSAL.noRegister;
  if (!isSet(request.offlineExpectedTotal)) return REFUSAL.noQuote;
  if (isSet(request.customerId) || isSet(request.appointmentId) || request.loyaltyPointsToRedeem > 0) {
    return REFUSAL.needsCustomerServices;
  }
  if (isDiscount(request.saleDiscountAmount) || request.lines.some((line) => isDiscount(line.discountAmount))) {
    return REFUSAL.discounts;
  }
  const [payment, ...others] = request.payments;
  if (payment === undefined || others.length > 0 || payment.method !== "cash") return REFUSAL.cashOnly;
  return null;
}
