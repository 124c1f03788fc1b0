// The sale being built: cart lines, sale-level discount and note, customer,
// points and the resumed held sale. One reducer; the screen keeps the latest
// state at hand so an add can answer its validation message at once.
import type { PosLookupItem } from "../../core/records/counter";
import { addItem, choosePresentation, decrease, increase, setPriceMode, withUnknownStock, withVerifiedItems } from "./cart";
import type { CartLine, PriceMode, ResumedSale, SaleCustomer } from "./saleContracts";

export interface SaleState {
  lines: CartLine[];
  saleDiscount: string;
  saleDiscountReason: string;
  note: string;
  customer: SaleCustomer | null;
  points: string;
  heldSaleId: string | null;
  /** Grows at every reset: parts with their own drafts (customer search) start over. */
  generation: number;
  /** Validation message of the last add, without the item's name; null when it was added. */
  lastAddProblem: string | null;
}

export const emptySale: SaleState = {
  lines: [],
  saleDiscount: "0",
  saleDiscountReason: "",
  note: "",
  customer: null,
  points: "0",
  heldSaleId: null,
  generation: 0,
  lastAddProblem: null,
};

export type LineChange =
  | { kind: "quantity"; value: string }
  | { kind: "increase" }
  | { kind: "decrease" }
  | { kind: "presentation"; presentationId: string | null }
  | { kind: "priceMode"; value: PriceMode }
  | { kind: "discount"; value: string }
  | { kind: "reason"; value: string }
  | { kind: "note"; value: string };

export type SaleAction =
  | { type: "add"; item: PosLookupItem }
  | { type: "line"; variantId: string; change: LineChange }
  | { type: "remove"; variantId: string }
  | { type: "saleDiscount"; value: string }
  | { type: "saleReason"; value: string }
  | { type: "note"; value: string }
  | { type: "customer"; customer: SaleCustomer | null }
  | { type: "points"; value: string }
  | { type: "stockUnknown" }
  | { type: "verified"; lines: CartLine[] }
  | { type: "resume"; sale: ResumedSale }
  /** A new sale made of the lines of a kept sale charged again. */
  | { type: "recharge"; lines: CartLine[] }
  | { type: "reset" };

function changeLine(line: CartLine, change: LineChange): CartLine {
  switch (change.kind) {
    case "quantity":
      return { ...line, quantity: change.value };
    case "increase":
      return increase(line);
    case "decrease":
      return decrease(line);
    case "presentation":
      return choosePresentation(line, change.presentationId);
    case "priceMode":
      return setPriceMode(line, change.value);
    case "discount":
      return { ...line, discountAmount: change.value };
    case "reason":
      return { ...line, discountReason: change.value };
    case "note":
      return { ...line, note: change.value.slice(0, 1000) };
  }
}

export function saleReducer(state: SaleState, action: SaleAction): SaleState {
  switch (action.type) {
    case "add": {
      const outcome = addItem(state.lines, action.item);
      return { ...state, lines: outcome.lines, lastAddProblem: outcome.problem };
    }
    case "line":
      return {
        ...state,
        lines: state.lines.map((line) => (line.item.variantId === action.variantId ? changeLine(line, action.change) : line)),
      };
    case "remove":
      return { ...state, lines: state.lines.filter((line) => line.item.variantId !== action.variantId) };
    case "saleDiscount":
      return { ...state, saleDiscount: action.value };
    case "saleReason":
      return { ...state, saleDiscountReason: action.value };
    case "note":
      return { ...state, note: action.value.slice(0, 2000) };
    case "customer":
      return { ...state, customer: action.customer, points: action.customer ? state.points : "0" };
    case "points":
      return { ...state, points: action.value };
    case "stockUnknown":
      return { ...state, lines: withUnknownStock(state.lines) };
    case "verified":
      return { ...state, lines: withVerifiedItems(state.lines, action.lines) };
    case "resume": {
      const { sale } = action;
      return {
        ...emptySale,
        heldSaleId: sale.heldSaleId,
        lines: sale.lines,
        saleDiscount: sale.saleDiscount,
        saleDiscountReason: sale.saleDiscountReason,
        note: sale.note,
        customer: sale.customer,
        points: sale.points,
        generation: state.generation + 1,
      };
    }
    case "recharge":
      return { ...emptySale, lines: action.lines, generation: state.generation + 1 };
    case "reset":
      return { ...emptySale, generation: state.generation + 1 };
  }
}

/** The line the scale fills: the most recently added one sold in fractions. */
export function scaleLine(lines: readonly CartLine[]): CartLine | null {
  for (let index = lines.length - 1; index >= 0; index -= 1) {
    const line = lines[index];
    if (line?.item.allowFractionalQuantity) return line;
  }
  return null;
}
