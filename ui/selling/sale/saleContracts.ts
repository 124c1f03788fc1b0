// What the parts of the counter hand each other: the cart line, the adding
// operation the search and scanner call, and what checkout and held sales need
// from the sale screen. The sale screen owns the cart; search and checkout see
// it only through these shapes.
import type { PosLookupItem, PricingQuote, SaleInput } from "../../core/records/counter";
import type { CustomerSummary } from "../../core/records/customers";

export type PriceMode = "retail" | "wholesale";

/** One cart line, in the order lines were added (at most one per variant). */
export interface CartLine {
  /** The lookup row the line came from, refreshed by later lookups and presentation changes. */
  item: PosLookupItem;
  priceMode: PriceMode;
  /** Decimal text as typed or set; a new line starts at "1.0000". */
  quantity: string;
  discountAmount: string;
  discountReason: string;
  note: string;
}

/**
 * Adds a found product as a click or a scan. Answers null when the line was
 * added or grew, else the quantity validation message for one more unit
 * (without the "<product> · <variant>: " prefix).
 */
export type AddItem = (item: PosLookupItem, how: "click" | "scan") => string | null;

/** The product search as the sale screen drives it. */
export interface ProductSearchHandle {
  focus(): void;
  /** Reloads the results for the empty query and the favorites (after a sale); rejects when either fails. */
  refresh(): Promise<void>;
}

/** The selected customer as checkout and the sale input need it. */
export type SaleCustomer = CustomerSummary;

/** What checkout and held sales need from the sale screen, read fresh at every render. */
export interface SaleForCheckout {
  /** The sale key of the state on screen. */
  saleKey: string;
  /** The sale as sent for pricing, holding and completion, built from the current state. */
  buildSaleInput(): SaleInput;
  /** The valid quote (its sale key equals `saleKey`), else null. */
  quote: PricingQuote | null;
  /** Every condition for opening checkout holds (active, lines, open session, valid quantities, discounts and quote, nothing in flight). */
  chargeAllowed: boolean;
  /** The pricing error on screen, if any ("Reintentar precio" is offered with it). */
  pricingError: string | null;
  /** Forgets the quoted key and grows the retry counter: a new preview runs. */
  retryPricing(): void;
  /** Keeps a quote fetched by checkout as the valid quote for that sale key. */
  storeQuote(quote: PricingQuote, saleKey: string): void;
  /** The service found the sale out of date (409): re-price and re-verify every line's stock. */
  refreshAfterConflict(): Promise<void>;
  /** Empties the cart, customer, discounts and notes; draws new completion and hold ids. */
  resetSale(): void;
  /** The held sale loaded into the cart, if any. */
  heldSaleId: string | null;
  lines: readonly CartLine[];
  customer: SaleCustomer | null;
}

/** A held sale loaded back into the cart, its lines already verified again. */
export interface ResumedSale {
  warehouseId: string;
  registerId: string | null;
  priceListId: string;
  heldSaleId: string;
  lines: CartLine[];
  saleDiscount: string;
  saleDiscountReason: string;
  note: string;
  customer: SaleCustomer | null;
  points: string;
}
