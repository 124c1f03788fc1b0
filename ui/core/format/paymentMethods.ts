// What the ways of paying are called. Every screen that takes or shows a payment names the
// four plain methods alike; the ones a single screen adds (store credit, an appointment's
// deposit) keep that screen's own wording beside these.

export type PlainPaymentMethod = "cash" | "card" | "bank_transfer" | "other";

/** The plain methods and their labels, in the order the payment forms offer them. */
export const paymentMethodLabel: Readonly<Record<PlainPaymentMethod, string>> = {
  cash: "Efectivo",
  card: "Tarjeta",
  bank_transfer: "Transferencia",
  other: "Otro",
};

export const PLAIN_PAYMENT_METHODS = Object.keys(paymentMethodLabel) as PlainPaymentMethod[];

/** A form's choices: the methods in the order given, each with its label. */
export function paymentMethodChoices<M extends string>(
  methods: readonly M[],
  labels: Readonly<Record<M, string>>,
): ReadonlyArray<{ value: M; label: string }> {
  return methods.map((value) => ({ value, label: labels[value] }));
}
