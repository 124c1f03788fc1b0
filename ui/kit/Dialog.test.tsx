import "./testSupport";
import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useRef, useState } from "react";
import { describe, expect, test, vi } from "vitest";
import { Button } from "./Button";
import { Dialog, DialogClose } from "./Dialog";
import { Drawer } from "./Drawer";
import { Field } from "./Field";

function Discard({ dismissible = true, withBody = true }: { dismissible?: boolean; withBody?: boolean }) {
  const [open, setOpen] = useState(false);
  return (
    <>
      <Button>Antes</Button>
      <Dialog
        open={open}
        onOpenChange={setOpen}
        dismissible={dismissible}
        trigger={<Button>Vaciar carrito</Button>}
        title="¿Descartar esta venta?"
        description="Se vaciará el carrito."
        footer={
          <>
            <DialogClose>
              <Button>Cancelar</Button>
            </DialogClose>
            <Button variant="danger">Descartar</Button>
          </>
        }
      >
        {withBody ? <Field label="Motivo" /> : null}
      </Dialog>
    </>
  );
}

describe("Dialog", () => {
  test("is named and described, focuses its first field, traps Tab and returns focus on Escape", async () => {
    const user = userEvent.setup();
    render(<Discard />);
    const trigger = screen.getByRole("button", { name: "Vaciar carrito" });
    await user.click(trigger);

    const dialog = screen.getByRole("dialog", { name: "¿Descartar esta venta?" });
    const describedBy = dialog.getAttribute("aria-describedby") ?? "";
    expect(document.getElementById(describedBy)?.textContent).toBe("Se vaciará el carrito.");
    expect(document.activeElement).toBe(screen.getByRole("textbox", { name: "Motivo" }));

    const visited: string[] = [];
    for (let i = 0; i < 5; i++) {
      await user.tab();
      const active = document.activeElement as HTMLInputElement | null;
      visited.push(active?.labels?.[0]?.textContent ?? active?.getAttribute("aria-label") ?? active?.textContent ?? "");
      expect(dialog.contains(document.activeElement)).toBe(true);
    }
    expect(visited).toEqual(["Cancelar", "Descartar", "Cerrar", "Motivo", "Cancelar"]);

    await user.keyboard("{Escape}");
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(document.activeElement).toBe(trigger);
  });

  test("without fields the first footer action gets the focus, not the destructive one", async () => {
    const user = userEvent.setup();
    render(<Discard withBody={false} />);
    await user.click(screen.getByRole("button", { name: "Vaciar carrito" }));
    expect(document.activeElement).toBe(screen.getByRole("button", { name: "Cancelar" }));
    await user.click(screen.getByRole("button", { name: "Cancelar" }));
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  test("while not dismissible, Escape, the close button and an outside click keep it open", async () => {
    // the page behind a modal has pointer-events: none; click the overlay anyway
    const user = userEvent.setup({ pointerEventsCheck: 0 });
    render(<Discard dismissible={false} />);
    await user.click(screen.getByRole("button", { name: "Vaciar carrito" }));
    await user.keyboard("{Escape}");
    const close = screen.getByRole("button", { name: "Cerrar" });
    expect(close).toHaveProperty("disabled", true);
    await user.click(close);
    await user.click(document.querySelector(".vk-overlay") ?? document.body);
    expect(screen.getByRole("dialog", { name: "¿Descartar esta venta?" })).toBeTruthy();
  });

  test("initialFocus picks the element to focus when opening", async () => {
    const user = userEvent.setup();
    function Charge() {
      const amount = useRef<HTMLInputElement>(null);
      return (
        <Dialog trigger={<Button>Cobrar</Button>} title="Cobro" initialFocus={amount}>
          <Field label="Referencia" />
          <Field variant="number" label="Recibido" ref={amount} />
        </Dialog>
      );
    }
    render(<Charge />);
    await user.click(screen.getByRole("button", { name: "Cobrar" }));
    expect(document.activeElement).toBe(screen.getByRole("textbox", { name: "Recibido" }));
    // no description given: the dialog does not point at a missing one
    expect(screen.getByRole("dialog").hasAttribute("aria-describedby")).toBe(false);
  });
});

describe("Drawer", () => {
  test("is a modal side panel that closes with its close button", async () => {
    const user = userEvent.setup();
    const onOpenChange = vi.fn();
    function Navigation() {
      const [open, setOpen] = useState(false);
      return (
        <Drawer
          side="left"
          open={open}
          onOpenChange={(next) => {
            onOpenChange(next);
            setOpen(next);
          }}
          trigger={<Button>Abrir navegación</Button>}
          title="Navegación"
        >
          <Button>Inicio</Button>
        </Drawer>
      );
    }
    render(<Navigation />);
    await user.click(screen.getByRole("button", { name: "Abrir navegación" }));
    const drawer = screen.getByRole("dialog", { name: "Navegación" });
    expect(drawer.className).toContain("vk-drawer--left");
    expect(document.activeElement).toBe(screen.getByRole("button", { name: "Inicio" }));
    await user.click(screen.getByRole("button", { name: "Cerrar" }));
    expect(onOpenChange.mock.calls).toEqual([[true], [false]]);
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(document.activeElement).toBe(screen.getByRole("button", { name: "Abrir navegación" }));
  });
});
