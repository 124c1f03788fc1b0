// What the counter's payment dialog takes when it is lent to charge a record outside the cart
// (a web order): the borrower owns the total, the register and the kept request; the dialog
// owns the payment rows.
import type { ComponentType, ReactNode } from "react";
import type { z } from "zod";
import type { PaymentInput } from "../records/counter";

export type LentPayment = z.input<typeof PaymentInput>;

export interface OrderPaymentDialogProps {
  open: boolean;
  /** The verified total; null while the preview runs or failed. */
  total: string | null;
  currency: string;
  /** The method of the single row a non-zero total starts with. */
  initialMethod: "cash" | "other";
  pricingError: string | null;
  onRetryPricing: () => void;
  working: boolean;
  /** A kept request awaits its result: rows are frozen and the same request is resent. */
  unconfirmed: boolean;
  error: string | null;
  /** Blocks above the payment rows (the register selector and the notes). */
  extra: ReactNode;
  onConfirm: (payments: LentPayment[]) => void;
  onCancel: () => void;
}

export type OrderPaymentDialogComponent = ComponentType<OrderPaymentDialogProps>;
