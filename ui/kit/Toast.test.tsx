import "./testSupport";
import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { Button } from "./Button";
import { ToastProvider, useToast, type ToastOptions } from "./Toast";

function Launcher({ options }: { options: ToastOptions }) {
  const toast = useToast();
  return <Button onClick={() => toast.show(options)}>Mostrar</Button>;
}

// Events are fired directly: user-event and the testing library wait on
// setTimeout between steps, and here only the test moves the clock.
const fire = {
  click: (element: HTMLElement) => {
    act(() => element.focus());
    fireEvent.click(element);
  },
  escape: () => fireEvent.keyDown(document.activeElement ?? document.body, { key: "Escape" }),
};

function setup(options: ToastOptions, duration?: number | null) {
  render(
    <ToastProvider duration={duration}>
      <Launcher options={options} />
    </ToastProvider>,
  );
  const region = screen.getByRole("region", { name: "Notificaciones" });
  return { region, launcher: screen.getByRole("button", { name: "Mostrar" }) };
}

describe("Toast", () => {
  beforeEach(() => {
    // only the toast timers and the clock are fake; React keeps its own scheduling
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "Date"] });
  });
  afterEach(() => {
    vi.useRealTimers();
  });

  test("the live region exists before any toast; errors are alerts, the rest polite", () => {
    const { region, launcher } = setup({ tone: "danger", title: "No se pudo imprimir" });
    expect(region.getAttribute("aria-live")).toBe("polite");
    expect(region.children).toHaveLength(0);
    fire.click(launcher);
    expect(within(region).getByRole("alert").textContent).toContain("No se pudo imprimir");
  });

  test.each([
    { name: "provider default", provider: 3000, own: undefined, gone: 3000 },
    { name: "own duration", provider: 3000, own: 8000, gone: 8000 },
  ])("leaves by itself after its time: $name", ({ provider, own, gone }) => {
    const { region, launcher } = setup({ tone: "success", title: "Venta registrada", duration: own }, provider);
    fire.click(launcher);
    act(() => vi.advanceTimersByTime(gone - 1));
    expect(within(region).queryByText("Venta registrada")).not.toBeNull();
    act(() => vi.advanceTimersByTime(1));
    expect(within(region).queryByText("Venta registrada")).toBeNull();
  });

  test("a toast without duration stays until dismissed", () => {
    const { region, launcher } = setup({ title: "Actualización disponible", duration: null });
    fire.click(launcher);
    act(() => vi.advanceTimersByTime(600_000));
    expect(within(region).getByText("Actualización disponible")).toBeTruthy();
    fire.click(within(region).getByRole("button", { name: "Cerrar notificación" }));
    expect(within(region).queryByText("Actualización disponible")).toBeNull();
  });

  test("the countdown waits while the keyboard is on the toast; Escape dismisses and returns focus", () => {
    const onAction = vi.fn();
    const { region, launcher } = setup({
      tone: "warning",
      title: "Venta en cola",
      action: { label: "Ver cola", onAction },
      duration: 4000,
    });
    fire.click(launcher);
    const action = within(region).getByRole("button", { name: "Ver cola" });
    act(() => action.focus());
    expect(document.activeElement).toBe(action);
    act(() => vi.advanceTimersByTime(60_000));
    expect(within(region).getByText("Venta en cola")).toBeTruthy();
    fire.escape();
    expect(within(region).queryByText("Venta en cola")).toBeNull();
    expect(document.activeElement).toBe(launcher);
    expect(onAction).not.toHaveBeenCalled();
  });

  test("its action runs once and dismisses the toast", () => {
    const onAction = vi.fn();
    const { region, launcher } = setup({ title: "Producto eliminado", action: { label: "Deshacer", onAction } });
    fire.click(launcher);
    fire.click(within(region).getByRole("button", { name: "Deshacer" }));
    expect(onAction).toHaveBeenCalledTimes(1);
    expect(region.children).toHaveLength(0);
  });

  test("useToast outside a provider fails loudly", () => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    expect(() => render(<Launcher options={{ title: "x" }} />)).toThrow("useToast necesita un ToastProvider.");
  });
});
