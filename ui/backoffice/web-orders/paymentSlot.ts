// The payment dialog the counter lends to this screen through the composition root.
export type {
  LentPayment as HandoffPayment,
  OrderPaymentDialogComponent as OrderPaymentDialog,
  OrderPaymentDialogProps,
} from "../../core/modules/orderPayment";
