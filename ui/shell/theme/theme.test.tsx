import { act, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { AppearanceSelector } from "./AppearanceSelector";
import { effectiveTheme, readThemePreference, THEME_KEY, type ThemePreference } from "./theme";
import { ThemeProvider } from "./ThemeProvider";

describe("theme preference", () => {
  it.each([
    ["light", "light"],
    ["dark", "dark"],
    ["system", "system"],
    ["sepia", "system"],
    [null, "system"],
  ])("stored %s reads as %s", (stored, preference) => {
    expect(readThemePreference({ getItem: () => stored, setItem: () => undefined })).toBe(preference);
  });

  it("reads as system when the storage fails", () => {
    const failing = {
      getItem: () => {
        throw new Error("denied");
      },
      setItem: () => undefined,
    };
    expect(readThemePreference(failing)).toBe("system");
  });

  it.each<[ThemePreference, boolean, string]>([
    ["light", true, "light"],
    ["dark", false, "dark"],
    ["system", true, "dark"],
    ["system", false, "light"],
  ])("%s with the system dark=%s is %s", (preference, dark, theme) => {
    expect(effectiveTheme(preference, dark)).toBe(theme);
  });
});

describe("ThemeProvider", () => {
  function fakeDarkQuery(initial: boolean) {
    const listeners = new Set<(event: MediaQueryListEvent) => void>();
    const query = {
      matches: initial,
      addEventListener: (_: string, listener: (event: MediaQueryListEvent) => void) => listeners.add(listener),
      removeEventListener: (_: string, listener: (event: MediaQueryListEvent) => void) => listeners.delete(listener),
    };
    vi.stubGlobal("matchMedia", () => query);
    return (dark: boolean) => {
      query.matches = dark;
      listeners.forEach((listener) => listener({ matches: dark } as MediaQueryListEvent));
    };
  }
  afterEach(() => vi.unstubAllGlobals());

  it("follows the system live under `system` and stores every choice", async () => {
    const setSystemDark = fakeDarkQuery(false);
    const onThemeChange = vi.fn();
    render(
      <ThemeProvider onThemeChange={onThemeChange}>
        <AppearanceSelector />
      </ThemeProvider>,
    );
    expect(document.documentElement.getAttribute("data-theme")).toBe("light");
    act(() => setSystemDark(true));
    expect(document.documentElement.getAttribute("data-theme")).toBe("dark");
    expect(onThemeChange).toHaveBeenLastCalledWith("dark");

    const user = userEvent.setup();
    await user.click(screen.getByRole("button", { name: "Claro" }));
    expect(document.documentElement.getAttribute("data-theme")).toBe("light");
    expect(localStorage.getItem(THEME_KEY)).toBe("light");
    expect(screen.getByRole("button", { name: "Claro" }).getAttribute("aria-pressed")).toBe("true");
    await user.click(screen.getByRole("button", { name: "Sistema" }));
    expect(localStorage.getItem(THEME_KEY)).toBe("system");
    expect(onThemeChange).toHaveBeenLastCalledWith("dark");
  });
});
