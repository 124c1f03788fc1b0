import { act, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import { requestGuide } from "../../core/modules/helpLinks";
import { HelpScreen, type HelpClient } from "./HelpScreen";

function fakeClient(news: unknown[] = []) {
  return {
    listNews: vi.fn(async () => news),
    listSupportTickets: vi.fn(async () => [{ id: "t1", subject: "Impresora", status: "open", resolution: "Revisada" }]),
    createSupportTicket: vi.fn(async () => ({})),
  } satisfies HelpClient;
}

function open(permissions: string[], available: string[], client = fakeClient(), onNavigate = vi.fn()) {
  render(
    <HelpScreen
      apiClient={client}
      organizationId="org-1"
      permissions={permissions}
      availableModules={available}
      onNavigate={onNavigate}
      onOpenAssistant={() => undefined}
    />,
  );
  return { client, onNavigate };
}

describe("the help screen", () => {
  it("finds a guide without accents and opens its module when the user may do the task", async () => {
    const user = userEvent.setup();
    const { onNavigate } = open(["cash.open"], ["cash", "home", "help"]);
    await user.type(screen.getByLabelText("Buscar guía"), "CAJA contádo");
    expect(screen.getByRole("heading", { name: "Abrir y cerrar caja" })).toBeTruthy();
    expect(screen.getByText("Pulsa Abrir caja.")).toBeTruthy();
    await user.click(screen.getByRole("button", { name: "Abrir Ventas" }));
    expect(onNavigate).toHaveBeenCalledWith("cash");

    await user.clear(screen.getByLabelText("Buscar guía"));
    await user.type(screen.getByLabelText("Buscar guía"), "zzzz");
    expect(screen.getByText("No hay guías para esa búsqueda.")).toBeTruthy();
  });

  it("shows only the administrator line for a guide the user may not do, and no button for an unavailable module", async () => {
    const user = userEvent.setup();
    open([], ["home", "help"]);
    await user.click(screen.getByRole("button", { name: /Crear un token de integración/ }));
    expect(screen.getByText("Necesitas que un administrador realice esta acción.")).toBeTruthy();
    expect(screen.queryByText(/Tokens de integración/)).toBeNull();
    expect(screen.queryByRole("button", { name: /^Abrir / })).toBeNull();
    // Guides of available modules come first: the home guides lead the list.
    const first = screen.getAllByRole("listitem")[0]!;
    expect(first.textContent).toContain("Preguntar a VESKAR AI");
  });

  it("opens the guide the assistant asks for, afresh", async () => {
    const user = userEvent.setup();
    // Asked for before the screen opens: it opens on that guide.
    requestGuide("sat");
    open(["products.manage"], ["products", "help"]);
    expect(screen.getByRole("heading", { name: "Clave SAT del producto" })).toBeTruthy();
    await user.type(screen.getByLabelText("Buscar guía"), "webhook");
    act(() => requestGuide("colors-sizes"));
    expect(screen.getByRole("heading", { name: "Colores y tallas" })).toBeTruthy();
    expect((screen.getByLabelText("Buscar guía") as HTMLInputElement).value).toBe("");
  });

  it("refuses a short subject and sends a valid ticket as typed", async () => {
    const user = userEvent.setup();
    const { client } = open([], ["help"]);
    await user.click(screen.getByRole("tab", { name: "Contactar soporte" }));
    expect(await screen.findByText("Impresora · Abierto · Revisada")).toBeTruthy();
    await user.type(screen.getByLabelText(/Asunto/), "ab");
    await user.type(screen.getByLabelText(/Descripción/), "La impresora no responde.");
    await user.click(screen.getByRole("button", { name: "Enviar ticket" }));
    expect(client.createSupportTicket).not.toHaveBeenCalled();
    expect(screen.getByText("El asunto debe tener entre 3 y 180 caracteres.")).toBeTruthy();

    await user.type(screen.getByLabelText(/Asunto/), "c");
    await user.selectOptions(screen.getByLabelText("Categoría"), "question");
    await user.click(screen.getByRole("button", { name: "Enviar ticket" }));
    expect(await screen.findByText("Ticket enviado. Puedes consultar su estado aquí.")).toBeTruthy();
    expect(client.createSupportTicket).toHaveBeenCalledWith("org-1", {
      subject: "abc",
      category: "question",
      message: "La impresora no responde.",
    });
    expect(client.listSupportTickets).toHaveBeenCalledTimes(2);
  });

  it("counts the news in its tab and says when loading them failed", async () => {
    const user = userEvent.setup();
    open(
      [],
      ["help"],
      fakeClient([{ id: "n1", title: "Nueva versión", summary: "Resumen", content: "Detalle", publishedAt: "2026-12-20T12:00:00Z" }]),
    );
    await user.click(await screen.findByRole("tab", { name: "Novedades (1)" }));
    expect(screen.getByText("Nueva versión")).toBeTruthy();
    expect(screen.getByText("20 de diciembre de 2026")).toBeTruthy();
  });

  it("reports a news failure in the status line", async () => {
    const client = fakeClient();
    client.listNews.mockRejectedValueOnce(new Error("caído"));
    open([], ["help"], client);
    expect(await screen.findByText("No fue posible cargar las novedades.")).toBeTruthy();
  });
});
