import "./testSupport";
import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, test, vi } from "vitest";
import { Tabs } from "./Tabs";

const ITEMS = [
  { value: "general", label: "General", content: "Datos generales" },
  { value: "prices", label: "Precios", content: "Listas de precios" },
  { value: "fiscal", label: "Fiscal", content: "Datos fiscales", disabled: true },
  { value: "stock", label: "Existencias", content: "Por almacén" },
];

describe("Tabs", () => {
  test("tab list is named, the first enabled tab is selected and labels its panel", () => {
    render(<Tabs label="Secciones del producto" items={ITEMS} />);
    expect(screen.getByRole("tablist", { name: "Secciones del producto" })).toBeTruthy();
    const selected = screen.getByRole("tab", { selected: true });
    expect(selected.textContent).toBe("General");
    expect(screen.getByRole("tabpanel", { name: "General" }).textContent).toBe("Datos generales");
  });

  test.each([
    { keys: "{ArrowRight}", expected: "Precios" },
    { keys: "{ArrowRight}{ArrowRight}", expected: "Existencias" }, // skips the disabled tab
    { keys: "{ArrowLeft}", expected: "Existencias" }, // wraps around
    { keys: "{End}", expected: "Existencias" },
    { keys: "{End}{Home}", expected: "General" },
  ])("$keys moves to $expected and shows its panel", async ({ keys, expected }) => {
    const user = userEvent.setup();
    const onValueChange = vi.fn();
    render(<Tabs label="Secciones" items={ITEMS} onValueChange={onValueChange} />);
    await user.tab();
    await user.keyboard(keys);
    expect(document.activeElement?.textContent).toBe(expected);
    expect(screen.getByRole("tab", { selected: true }).textContent).toBe(expected);
    expect(screen.getByRole("tabpanel").getAttribute("aria-labelledby")).toBe(document.activeElement?.id);
    expect(onValueChange).toHaveBeenLastCalledWith(ITEMS.find((item) => item.label === expected)?.value);
  });

  test("Tab leaves the tab list for the panel instead of walking the tabs", async () => {
    const user = userEvent.setup();
    render(<Tabs label="Secciones" items={ITEMS} defaultValue="prices" />);
    await user.tab();
    expect(document.activeElement?.textContent).toBe("Precios");
    await user.tab();
    expect(document.activeElement).toBe(screen.getByRole("tabpanel", { name: "Precios" }));
  });

  test("a controlled value wins over clicks until the owner changes it", async () => {
    const user = userEvent.setup();
    const onValueChange = vi.fn();
    render(<Tabs label="Secciones" items={ITEMS} value="general" onValueChange={onValueChange} />);
    await user.click(screen.getByRole("tab", { name: "Precios" }));
    expect(onValueChange).toHaveBeenCalledWith("prices");
    expect(screen.getByRole("tab", { selected: true }).textContent).toBe("General");
  });
});
