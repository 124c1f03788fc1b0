// Price verification: after every change of the sale the service prices
// exactly the cart on screen. A quote counts only while its sale key is the
// current one, so a stale total is never charged.
import { useCallback, useEffect, useLayoutEffect, useRef, useState } from "react";
import { validateSaleInput, type PricingQuote, type SaleInput } from "../../core/records/counter";

export const PRICING_DELAY_MS = 220;
export const PRICING_FAILED = "No pudimos actualizar el precio. Reintenta antes de cobrar.";

export interface PricingInputs {
  /** Asks the service for the quote of a sale. */
  preview: (input: SaleInput) => Promise<PricingQuote>;
  /** Active screen, lines, warehouse and price list, valid quantities and discounts, nothing unconfirmed. */
  eligible: boolean;
  /** Whether the screen is on view; leaving forgets the quoted key. */
  active: boolean;
  saleKey: string;
  /** The sale input whose key is `saleKey`. */
  input: SaleInput;
}

export interface Pricing {
  /** The quote made for the current sale key, else null. */
  quote: PricingQuote | null;
  error: string | null;
  retry(): void;
  store(quote: PricingQuote, saleKey: string): void;
  reset(): void;
}

interface PricingState {
  quote: PricingQuote | null;
  quoteKey: string | null;
  error: string | null;
  attempt: number;
}

const initial: PricingState = { quote: null, quoteKey: null, error: null, attempt: 0 };

export function usePricing({ preview, eligible, active, saleKey, input }: PricingInputs): Pricing {
  const [state, setState] = useState<PricingState>(initial);
  const latest = useRef({ preview, input });
  latest.current = { preview, input };

  // The wait starts as the change is committed, not after the browser has
  // painted it: the verified total follows the last change by the debounce
  // and the round trip only.
  useLayoutEffect(() => {
    if (!eligible) return undefined;
    // Each change cancels the wait and the reply of the request before it.
    let current = true;
    const timer = setTimeout(() => {
      const { preview: ask, input: sale } = latest.current;
      setState((now) => (now.error === null ? now : { ...now, error: null }));
      let checked: SaleInput;
      try {
        checked = validateSaleInput(sale);
      } catch {
        setState((now) => ({ ...now, quote: null, quoteKey: null, error: PRICING_FAILED }));
        return;
      }
      ask(checked).then(
        (quote) => {
          if (!current) return;
          if (quote.quoteFingerprint) setState((now) => ({ ...now, quote, quoteKey: saleKey, error: null }));
          else setState((now) => ({ ...now, quote: null, quoteKey: null, error: PRICING_FAILED }));
        },
        () => {
          if (current) setState((now) => ({ ...now, quote: null, quoteKey: null, error: PRICING_FAILED }));
        },
      );
    }, PRICING_DELAY_MS);
    return () => {
      current = false;
      clearTimeout(timer);
    };
  }, [eligible, saleKey, state.attempt]);

  // Back on screen the price is verified again.
  useEffect(() => {
    if (!active) setState((now) => (now.quoteKey === null ? now : { ...now, quoteKey: null }));
  }, [active]);

  const retry = useCallback(() => setState((now) => ({ ...now, quoteKey: null, attempt: now.attempt + 1 })), []);
  const store = useCallback((quote: PricingQuote, key: string) => setState((now) => ({ ...now, quote, quoteKey: key, error: null })), []);
  const reset = useCallback(() => setState((now) => ({ ...initial, attempt: now.attempt })), []);

  return {
    quote: state.quoteKey !== null && state.quoteKey === saleKey ? state.quote : null,
    error: state.error,
    retry,
    store,
    reset,
  };
}
