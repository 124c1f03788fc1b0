// The sale reducer with its latest state always at hand: scans resolve one
// after another faster than React redraws, and each add must see the lines
// the previous one left.
import { useCallback, useRef, useState } from "react";
import { emptySale, saleReducer, type SaleAction, type SaleState } from "./saleState";

export function useSaleStore() {
  const latest = useRef<SaleState>(emptySale);
  const [state, setState] = useState<SaleState>(emptySale);
  const dispatch = useCallback((action: SaleAction): SaleState => {
    latest.current = saleReducer(latest.current, action);
    setState(latest.current);
    return latest.current;
  }, []);
  return { state, latest, dispatch };
}
