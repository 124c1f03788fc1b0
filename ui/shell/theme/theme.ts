// The theme preference (light, dark or following the system) and the
// effective theme it gives, kept in local storage under `veskar.theme`.

export type ThemePreference = "light" | "dark" | "system";
export type EffectiveTheme = "light" | "dark";

export const THEME_KEY = "veskar.theme";

export type ThemeStorage = Pick<Storage, "getItem" | "setItem">;

/** The stored preference; anything else, and any storage failure, reads as `system`. */
export function readThemePreference(storage: ThemeStorage | null): ThemePreference {
  try {
    const value = storage?.getItem(THEME_KEY);
    return value === "light" || value === "dark" ? value : "system";
  } catch {
    return "system";
  }
}

export function storeThemePreference(storage: ThemeStorage | null, preference: ThemePreference): void {
  try {
    storage?.setItem(THEME_KEY, preference);
  } catch {
    // The preference just lasts until the window closes.
  }
}

export function effectiveTheme(preference: ThemePreference, systemPrefersDark: boolean): EffectiveTheme {
  if (preference === "system") return systemPrefersDark ? "dark" : "light";
  return preference;
}

export const THEME_OPTIONS: readonly { value: ThemePreference; label: string }[] = [
  { value: "light", label: "Claro" },
  { value: "dark", label: "Oscuro" },
  { value: "system", label: "Sistema" },
];
