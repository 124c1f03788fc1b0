// How an order's figures read on screen.
const DATE_TIME = new Intl.DateTimeFormat("es-MX", { dateStyle: "medium", timeStyle: "short" });

/** Medium date and short time in the window's zone; the text as received when unreadable. */
export function orderDateTime(iso: string): string {
  const at = new Date(iso);
  return Number.isNaN(at.getTime()) ? iso : DATE_TIME.format(at);
}

/** "2 × $22.00"-style quantity: trailing zeros of the four decimals go. */
export function quantityText(quantity: string): string {
  return quantity.includes(".") ? quantity.replace(/\.?0+$/, "") : quantity;
}
