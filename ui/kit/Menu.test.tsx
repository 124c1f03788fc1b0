import "./testSupport";
import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, test, vi } from "vitest";
import { Button } from "./Button";
import { Menu, type MenuEntry } from "./Menu";

function setup() {
  const chosen = vi.fn<(name: string) => void>();
  const items: MenuEntry[] = [
    { kind: "label", label: "Apariencia" },
    { label: "Claro", checked: true, onSelect: () => chosen("light") },
    { label: "Oscuro", checked: false, onSelect: () => chosen("dark") },
    { kind: "separator" },
    { label: "Vincular cuenta de Google", disabled: true, onSelect: () => chosen("google") },
    { label: "Cerrar sesión", danger: true, onSelect: () => chosen("logout") },
  ];
  render(<Menu trigger={<Button>Opciones de usuario</Button>} items={items} />);
  return { chosen, trigger: screen.getByRole("button", { name: "Opciones de usuario" }) };
}

describe("Menu", () => {
  test("opens from the keyboard, skips disabled entries, chooses with Enter and gives focus back", async () => {
    const user = userEvent.setup();
    const { chosen, trigger } = setup();
    await user.tab();
    await user.keyboard("{Enter}");
    expect(trigger.getAttribute("aria-expanded")).toBe("true");
    expect(screen.getByRole("menu")).toBeTruthy();
    expect(document.activeElement?.textContent).toBe("Claro");
    await user.keyboard("{ArrowDown}{ArrowDown}");
    expect(document.activeElement?.textContent).toBe("Cerrar sesión");
    await user.keyboard("{Enter}");
    expect(chosen.mock.calls).toEqual([["logout"]]);
    expect(screen.queryByRole("menu")).toBeNull();
    expect(document.activeElement).toBe(trigger);
  });

  test("Escape closes without choosing", async () => {
    const user = userEvent.setup();
    const { chosen, trigger } = setup();
    await user.click(trigger);
    await user.keyboard("{Escape}");
    expect(screen.queryByRole("menu")).toBeNull();
    expect(chosen).not.toHaveBeenCalled();
    expect(document.activeElement).toBe(trigger);
  });

  test("check entries expose their state; disabled entries are marked and inert", async () => {
    const user = userEvent.setup();
    const { chosen, trigger } = setup();
    await user.click(trigger);
    const checks = screen.getAllByRole("menuitemcheckbox");
    expect(checks.map((item) => [item.textContent, item.getAttribute("aria-checked")])).toEqual([
      ["Claro", "true"],
      ["Oscuro", "false"],
    ]);
    const google = screen.getByRole("menuitem", { name: "Vincular cuenta de Google" });
    expect(google.getAttribute("aria-disabled")).toBe("true");
    await user.click(google);
    expect(chosen).not.toHaveBeenCalled();
    await user.click(screen.getByRole("menuitemcheckbox", { name: "Oscuro" }));
    expect(chosen.mock.calls).toEqual([["dark"]]);
  });
});
