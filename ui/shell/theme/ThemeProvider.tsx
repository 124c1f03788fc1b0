// Holds the theme preference, follows the operating system's dark mode live
// and writes the effective theme to the page (`data-theme`) and to whoever
// listens (the desktop window's own theme).
import { createContext, useCallback, useContext, useEffect, useMemo, useState, type ReactNode } from "react";
import {
  effectiveTheme,
  readThemePreference,
  storeThemePreference,
  type EffectiveTheme,
  type ThemePreference,
  type ThemeStorage,
} from "./theme";

const DARK_QUERY = "(prefers-color-scheme: dark)";

export interface ThemeContextValue {
  preference: ThemePreference;
  theme: EffectiveTheme;
  setPreference(preference: ThemePreference): void;
}

const ThemeContext = createContext<ThemeContextValue | null>(null);

function pageStorage(): ThemeStorage | null {
  try {
    return window.localStorage;
  } catch {
    return null;
  }
}

function darkQuery(): MediaQueryList | null {
  return typeof window.matchMedia === "function" ? window.matchMedia(DARK_QUERY) : null;
}

export interface ThemeProviderProps {
  /** Called with the effective theme on start and on every change. */
  onThemeChange?: (theme: EffectiveTheme) => void;
  storage?: ThemeStorage | null;
  children?: ReactNode;
}

export function ThemeProvider({ onThemeChange, storage, children }: ThemeProviderProps) {
  const store = storage === undefined ? pageStorage() : storage;
  const [preference, setPreferenceState] = useState<ThemePreference>(() => readThemePreference(store));
  const [systemDark, setSystemDark] = useState(() => darkQuery()?.matches ?? false);

  useEffect(() => {
    const query = darkQuery();
    if (!query) return;
    const follow = (event: MediaQueryListEvent) => setSystemDark(event.matches);
    setSystemDark(query.matches);
    query.addEventListener("change", follow);
    return () => query.removeEventListener("change", follow);
  }, []);

  const theme = effectiveTheme(preference, systemDark);
  useEffect(() => {
    document.documentElement.setAttribute("data-theme", theme);
    onThemeChange?.(theme);
  }, [theme, onThemeChange]);

  const setPreference = useCallback(
    (next: ThemePreference) => {
      setPreferenceState(next);
      storeThemePreference(store, next);
    },
    [store],
  );

  const value = useMemo(() => ({ preference, theme, setPreference }), [preference, theme, setPreference]);
  return <ThemeContext.Provider value={value}>{children}</ThemeContext.Provider>;
}

export function useTheme(): ThemeContextValue {
  const value = useContext(ThemeContext);
  if (!value) throw new Error("useTheme necesita un ThemeProvider.");
  return value;
}
