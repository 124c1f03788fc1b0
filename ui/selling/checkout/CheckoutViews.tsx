// Everything checkout puts on screen: the dialog, then the ticket or the
// local receipt of the last sale.
import type { ReactNode } from "react";
import { CheckoutDialog } from "./CheckoutDialog";
import { OfflineReceipt } from "./OfflineReceipt";
import { SaleTicket } from "./SaleTicket";
import type { Checkout } from "./useCheckout";

export interface CheckoutViewsProps {
  checkout: Checkout;
  /** A block above the payment rows. */
  extra?: ReactNode;
  /** Actions below "Imprimir ticket" (the sale's fiscal documents). */
  ticketActions?: ReactNode;
}

export function CheckoutViews({ checkout, extra, ticketActions }: CheckoutViewsProps) {
  return (
    <>
      <CheckoutDialog {...checkout.dialog} extra={extra} />
      {checkout.ticket ? <SaleTicket {...checkout.ticket} actions={ticketActions} /> : null}
      {checkout.receipt ? <OfflineReceipt {...checkout.receipt} /> : null}
    </>
  );
}
