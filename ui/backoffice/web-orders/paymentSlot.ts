// The payment dialog the counter lends to this screen through the composition root: the web
// order's screen owns the total, the register and the kept handoff; the dialog owns the rows.
import type { ComponentType, ReactNode } from "react";
import type { z } from "zod";
import type { PaymentInput } from "../../core/records/counter";

export type HandoffPayment = z.input<typeof PaymentInput>;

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
  /** A kept handoff awaits its result: rows are frozen and the same body is resent. */
  unconfirmed: boolean;
  error: string | null;
  /** Blocks above the payment rows (the register selector and the notes). */
  extra: ReactNode;
  onConfirm: (payments: HandoffPayment[]) => void;
  onCancel: () => void;
}

export type OrderPaymentDialog = ComponentType<OrderPaymentDialogProps>;
