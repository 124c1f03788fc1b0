import "./testSupport";
import { render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { Inbox } from "lucide-react";
import { describe, expect, test, vi } from "vitest";
import { AlertLine, type AlertTone } from "./AlertLine";
import { Badge } from "./Badge";
import { Button } from "./Button";
import { Card } from "./Card";
import { EmptyState } from "./EmptyState";
import { Money } from "./Money";
import { Spinner } from "./Spinner";

describe("AlertLine", () => {
  test.each<[AlertTone, string]>([
    ["danger", "alert"],
    ["warning", "status"],
    ["success", "status"],
    ["info", "status"],
  ])("%s is announced as %s", (tone, role) => {
    render(<AlertLine tone={tone}>No fue posible preparar el POS.</AlertLine>);
    expect(screen.getByRole(role).textContent).toBe("No fue posible preparar el POS.");
  });

  test("closes with its Cerrar button and keeps its own actions", async () => {
    const user = userEvent.setup();
    const onDismiss = vi.fn();
    const onRetry = vi.fn();
    render(
      <AlertLine tone="warning" onDismiss={onDismiss} action={<Button onClick={onRetry}>Reintentar precio</Button>}>
        No pudimos actualizar el precio.
      </AlertLine>,
    );
    await user.click(screen.getByRole("button", { name: "Reintentar precio" }));
    await user.click(screen.getByRole("button", { name: "Cerrar" }));
    expect([onRetry.mock.calls.length, onDismiss.mock.calls.length]).toEqual([1, 1]);
  });
});

describe("Badge", () => {
  test("the word carries the meaning; the dot is decoration", () => {
    const { container } = render(
      <Badge tone="info" pulse>
        Sincronizando
      </Badge>,
    );
    const badge = container.firstElementChild as HTMLElement;
    expect(badge.className).toContain("vk-badge--info");
    expect(badge.textContent).toBe("Sincronizando");
    expect(badge.querySelector(".vk-badge__dot")?.getAttribute("aria-hidden")).toBe("true");
  });
});

describe("Money", () => {
  test.each([
    ["1234.5000", "$1,234.50", false],
    ["-20.0000", "-$20.00", true],
    ["-0.0010", "$0.00", false],
    ["", "—", false],
  ])("%j shows %s (negative style %s)", (amount, text, negative) => {
    const { container } = render(<Money amount={amount} />);
    const element = container.firstElementChild as HTMLElement;
    expect(element.textContent).toBe(text);
    expect(element.classList.contains("vk-money--negative")).toBe(negative);
  });
});

describe("Spinner, Card and EmptyState", () => {
  test("a labelled spinner is a status; an unlabelled one is hidden", () => {
    const { container } = render(
      <>
        <Spinner label="Validando tu sesión segura…" />
        <Spinner />
      </>,
    );
    expect(screen.getByRole("status").textContent).toBe("Validando tu sesión segura…");
    expect(container.querySelectorAll('[aria-hidden="true"].vk-spinner')).toHaveLength(1);
  });

  test("a titled card is a region named by its heading at the chosen level", () => {
    render(
      <Card title="Opciones de venta" headingLevel={3} actions={<Button>Leer báscula</Button>}>
        contenido
      </Card>,
    );
    const region = screen.getByRole("region", { name: "Opciones de venta" });
    expect(within(region).getByRole("heading", { level: 3 }).textContent).toBe("Opciones de venta");
    expect(within(region).getByRole("button", { name: "Leer báscula" })).toBeTruthy();
  });

  test("an empty state has a heading, its text and its action", () => {
    render(
      <EmptyState icon={<Inbox />} title="Aún no hay productos" action={<Button>Agregar producto</Button>}>
        Agrega tu primer producto.
      </EmptyState>,
    );
    expect(screen.getByRole("heading", { level: 2, name: "Aún no hay productos" })).toBeTruthy();
    expect(screen.getByText("Agrega tu primer producto.")).toBeTruthy();
    expect(screen.getByRole("button", { name: "Agregar producto" })).toBeTruthy();
  });
});
