import "./testSupport";
import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useState } from "react";
import { describe, expect, test, vi } from "vitest";
import { Field } from "./Field";
import { Select } from "./Select";

function describedText(element: HTMLElement): string {
  const ids = element.getAttribute("aria-describedby")?.split(" ") ?? [];
  return ids.map((id) => document.getElementById(id)?.textContent ?? `<missing ${id}>`).join(" | ");
}

describe("Field wiring", () => {
  test.each([
    { name: "plain", hint: undefined, error: undefined, described: "", invalid: null },
    { name: "hint", hint: "Hasta 2000 caracteres.", error: undefined, described: "Hasta 2000 caracteres.", invalid: null },
    {
      name: "error",
      hint: undefined,
      error: "Escribe una cantidad mayor que cero.",
      described: "Escribe una cantidad mayor que cero.",
      invalid: "true",
    },
    {
      name: "hint and error",
      hint: "En kilos.",
      error: "Usa hasta 3 decimales.",
      described: "En kilos. | Usa hasta 3 decimales.",
      invalid: "true",
    },
    { name: "empty error text", hint: undefined, error: "", described: "", invalid: null },
  ])("$name", ({ hint, error, described, invalid }) => {
    render(<Field label="Cantidad" hint={hint} error={error} />);
    const input = screen.getByRole("textbox", { name: "Cantidad" });
    expect(describedText(input)).toBe(described);
    expect(input.getAttribute("aria-invalid")).toBe(invalid);
  });

  test("keeps a caller's own description and a given id", () => {
    render(
      <>
        <p id="pos-hint">F2 / Ctrl+K buscar</p>
        <Field id="search" label="Buscar producto" aria-describedby="pos-hint" error="Sin resultados" />
      </>,
    );
    const input = screen.getByRole("textbox", { name: "Buscar producto" });
    expect(input.id).toBe("search");
    expect(describedText(input)).toBe("Sin resultados | F2 / Ctrl+K buscar");
  });

  test("clearing the error clears the invalid state", () => {
    const { rerender } = render(<Field label="Correo" error="Correo o contraseña incorrectos." />);
    rerender(<Field label="Correo" />);
    const input = screen.getByRole("textbox", { name: "Correo" });
    expect(input.hasAttribute("aria-invalid")).toBe(false);
    expect(input.hasAttribute("aria-describedby")).toBe(false);
  });

  test("two fields with the same label get distinct ids", () => {
    render(
      <>
        <Field label="Nota" />
        <Field label="Nota" />
      </>,
    );
    const [first, second] = screen.getAllByRole("textbox", { name: "Nota" });
    expect(first?.id).not.toBe(second?.id);
  });

  test("a hidden label still names the control, and required is passed on", () => {
    render(<Field label="Buscar producto" labelHidden required />);
    const input = screen.getByRole("textbox", { name: "Buscar producto" });
    expect(input).toHaveProperty("required", true);
  });
});

describe("Field variants", () => {
  test("textarea", async () => {
    const user = userEvent.setup();
    render(<Field variant="textarea" label="Nota general" maxLength={2000} />);
    const area = screen.getByRole("textbox", { name: "Nota general" });
    expect(area.tagName).toBe("TEXTAREA");
    await user.type(area, "Entregar{Enter}mañana");
    expect((area as HTMLTextAreaElement).value).toBe("Entregar\nmañana");
  });

  test("number keeps decimal text exactly as typed", async () => {
    const user = userEvent.setup();
    const seen: string[] = [];
    function Quantity() {
      const [value, setValue] = useState("");
      return (
        <Field
          variant="number"
          label="Cantidad"
          value={value}
          onChange={(event) => {
            setValue(event.target.value);
            seen.push(event.target.value);
          }}
        />
      );
    }
    render(<Quantity />);
    const input = screen.getByRole("textbox", { name: "Cantidad" }) as HTMLInputElement;
    expect(input.type).toBe("text");
    expect(input.inputMode).toBe("decimal");
    await user.type(input, "1.2350");
    expect(input.value).toBe("1.2350");
    await user.clear(input);
    await user.type(input, "abc");
    // free text is kept; validation belongs to the screen
    expect(input.value).toBe("abc");
  });

  test("number with selectOnFocus replaces the old value when typing after focus", async () => {
    const user = userEvent.setup();
    const onFocus = vi.fn();
    function Discount() {
      const [value, setValue] = useState("12.50");
      return (
        <Field
          variant="number"
          label="Descuento"
          value={value}
          selectOnFocus
          onFocus={onFocus}
          onChange={(e) => setValue(e.target.value)}
        />
      );
    }
    render(<Discount />);
    await user.tab();
    const input = screen.getByRole("textbox", { name: "Descuento" }) as HTMLInputElement;
    expect([input.selectionStart, input.selectionEnd]).toEqual([0, 5]);
    expect(onFocus).toHaveBeenCalledTimes(1);
    await user.keyboard("3");
    expect(input.value).toBe("3");
  });

  test("number's unit is read with the field; its currency sign is decoration", () => {
    render(<Field variant="number" label="Peso" suffix="kg" prefix="$" hint="De la báscula." />);
    const input = screen.getByRole("textbox", { name: "Peso" });
    expect(describedText(input)).toBe("kg | De la báscula.");
    expect(screen.getByText("$").getAttribute("aria-hidden")).toBe("true");
  });
});

describe("Select", () => {
  test("labelled native select with a leading empty choice and its error wired", async () => {
    const user = userEvent.setup();
    const onChange = vi.fn();
    render(
      <Select
        label="Caja"
        placeholder="Sin caja"
        options={[
          { value: "r1", label: "Caja 1" },
          { value: "r2", label: "Caja 2", disabled: true },
        ]}
        error="No fue posible consultar el estado de caja."
        onChange={(event) => onChange(event.target.value)}
      />,
    );
    const select = screen.getByRole("combobox", { name: "Caja" }) as HTMLSelectElement;
    expect([...select.options].map((option) => [option.value, option.text, option.disabled])).toEqual([
      ["", "Sin caja", false],
      ["r1", "Caja 1", false],
      ["r2", "Caja 2", true],
    ]);
    expect(select.getAttribute("aria-invalid")).toBe("true");
    expect(describedText(select)).toBe("No fue posible consultar el estado de caja.");
    await user.selectOptions(select, "r1");
    expect(onChange).toHaveBeenCalledWith("r1");
  });

  test("disabled select cannot be changed", async () => {
    const user = userEvent.setup();
    const onChange = vi.fn();
    render(
      <Select
        label="Almacén"
        disabled
        options={[
          { value: "a", label: "A" },
          { value: "b", label: "B" },
        ]}
        onChange={onChange}
      />,
    );
    await user.selectOptions(screen.getByRole("combobox", { name: "Almacén" }), "b").catch(() => undefined);
    expect(onChange).not.toHaveBeenCalled();
  });
});
