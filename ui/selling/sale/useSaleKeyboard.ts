// Counter shortcuts: F2 or Ctrl+K focus the product search, F4 opens checkout.
import { useEffect, useRef } from "react";

export const KEYBOARD_HINT = "F2 / Ctrl+K buscar · F4 cobrar · escáner + Enter";

export interface SaleKeyboard {
  /** Active screen, nothing in progress, nothing unconfirmed. */
  enabled: boolean;
  focusSearch: () => void;
  charge: () => void;
}

/** A dialog of any part of the screen is open: shortcuts wait. */
export function dialogOpen(): boolean {
  return document.querySelector('[role="dialog"], [role="alertdialog"]') !== null;
}

export function useSaleKeyboard(keyboard: SaleKeyboard): void {
  const latest = useRef(keyboard);
  latest.current = keyboard;
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      const { enabled, focusSearch, charge } = latest.current;
      if (!enabled || dialogOpen()) return;
      if (event.key === "F2" || ((event.ctrlKey || event.metaKey) && event.key.toLowerCase() === "k")) {
        event.preventDefault();
        focusSearch();
      } else if (event.key === "F4") {
        event.preventDefault();
        charge();
      }
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, []);
}
