import "./testSupport";
import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { Plus } from "lucide-react";
import { describe, expect, test, vi } from "vitest";
import { Button } from "./Button";
import { IconButton } from "./IconButton";

describe("Button", () => {
  test("inside a form it does not submit unless it is the submit button", async () => {
    const user = userEvent.setup();
    const onSubmit = vi.fn((event: SubmitEvent) => event.preventDefault());
    render(
      <form onSubmit={(event) => onSubmit(event.nativeEvent as SubmitEvent)}>
        <Button>Mostrar contraseña</Button>
        <Button type="submit">Iniciar sesión</Button>
      </form>,
    );
    await user.click(screen.getByRole("button", { name: "Mostrar contraseña" }));
    expect(onSubmit).not.toHaveBeenCalled();
    await user.click(screen.getByRole("button", { name: "Iniciar sesión" }));
    expect(onSubmit).toHaveBeenCalledTimes(1);
  });

  test("while busy it keeps focus, is announced busy and ignores clicks, Enter and Space", async () => {
    const user = userEvent.setup();
    const onClick = vi.fn();
    const { rerender } = render(
      <Button variant="primary" busy onClick={onClick}>
        Cobrar
      </Button>,
    );
    const button = screen.getByRole("button", { name: "Cobrar" });
    expect(button.getAttribute("aria-busy")).toBe("true");
    expect(button.getAttribute("aria-disabled")).toBe("true");
    await user.tab();
    expect(button).toHaveProperty("disabled", false);
    expect(document.activeElement).toBe(button);
    await user.click(button);
    await user.keyboard("{Enter}[Space]");
    expect(onClick).not.toHaveBeenCalled();

    rerender(
      <Button variant="primary" onClick={onClick}>
        Cobrar
      </Button>,
    );
    expect(button.hasAttribute("aria-busy")).toBe(false);
    expect(document.activeElement).toBe(button);
    await user.keyboard("{Enter}");
    expect(onClick).toHaveBeenCalledTimes(1);
  });

  test("a busy submit button does not submit the form from a field's Enter", async () => {
    const user = userEvent.setup();
    const onSubmit = vi.fn((event: { preventDefault: () => void }) => event.preventDefault());
    render(
      <form onSubmit={onSubmit}>
        <input aria-label="Correo" />
        <Button type="submit" busy>
          Iniciar sesión
        </Button>
      </form>,
    );
    await user.type(screen.getByLabelText("Correo"), "ana@negocio.mx{Enter}");
    expect(onSubmit).not.toHaveBeenCalled();
  });

  test("the spinner replaces the leading icon while busy and is hidden from assistive technology", () => {
    const { container, rerender } = render(<Button icon={<Plus data-testid="icon" />}>Agregar</Button>);
    expect(screen.getByTestId("icon")).toBeTruthy();
    rerender(
      <Button icon={<Plus data-testid="icon" />} busy>
        Agregar
      </Button>,
    );
    expect(screen.queryByTestId("icon")).toBeNull();
    expect(container.querySelector(".vk-spinner")?.getAttribute("aria-hidden")).toBe("true");
    expect(screen.getByRole("button").textContent).toBe("Agregar");
  });

  test("a disabled button is not operable", async () => {
    const user = userEvent.setup();
    const onClick = vi.fn();
    render(
      <Button disabled onClick={onClick}>
        Vaciar carrito
      </Button>,
    );
    await user.click(screen.getByRole("button", { name: "Vaciar carrito" }));
    expect(onClick).not.toHaveBeenCalled();
  });
});

describe("IconButton", () => {
  test("its label is the accessible name and its tip appears on keyboard focus", async () => {
    const user = userEvent.setup();
    const onClick = vi.fn();
    render(<IconButton label="Eliminar línea" icon={<Plus />} onClick={onClick} />);
    const button = screen.getByRole("button", { name: "Eliminar línea" });
    expect(button.querySelector("svg")?.getAttribute("aria-hidden")).toBe("true");
    await user.tab();
    expect(document.activeElement).toBe(button);
    expect((await screen.findByRole("tooltip")).textContent).toContain("Eliminar línea");
    await user.keyboard("{Enter}");
    expect(onClick).toHaveBeenCalledTimes(1);
  });

  test("without a tooltip it is still named", () => {
    render(<IconButton label="Cerrar" icon={<Plus />} tooltip={false} />);
    expect(screen.getByRole("button", { name: "Cerrar" })).toBeTruthy();
    expect(screen.queryByRole("tooltip")).toBeNull();
  });

  test("the label cannot be left out", () => {
    // @ts-expect-error an icon-only button must have a label
    const element = <IconButton icon={<Plus />} />;
    expect(element).toBeTruthy();
  });
});
