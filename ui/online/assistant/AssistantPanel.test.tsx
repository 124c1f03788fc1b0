import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import { AssistantPanel, type AssistantClient } from "./AssistantPanel";

const ORG = "org-1";
const BRANCH = "branch-1";

function fakeClient(ask: AssistantClient["askHelp"]) {
  return {
    askHelp: vi.fn(ask),
    listAiConversations: vi.fn(async () => ({ conversations: [], nextCursor: null })),
    getAiConversation: vi.fn(async () => ({})),
    confirmAiProductDraft: vi.fn(async () => ({ name: "Termo", variants: [{}, {}] }) as never),
    analyzeServiceImport: vi.fn(async () => ({})),
    confirmServiceImport: vi.fn(async () => ({})),
    listWarehouses: vi.fn(async () => [
      { id: "w-1", branchId: BRANCH, name: "Bodega", code: "B", status: "active" as const, isDefault: true },
    ]),
  } satisfies AssistantClient;
}

let keys = 0;
function open(client: AssistantClient, onOpenGuide = vi.fn(), onClose = vi.fn(), profileKey = "grocery") {
  let n = 0;
  render(
    <AssistantPanel
      apiClient={client}
      organizationId={ORG}
      branchId={BRANCH}
      memoryKey={`test-${++keys}`}
      timeZone="America/Mexico_City"
      profileKey={profileKey}
      canImport
      migrationIntent={0}
      onClose={onClose}
      onOpenGuide={onOpenGuide}
      onViewServices={() => undefined}
      newId={() => `cmid-${++n}`}
    />,
  );
  return { onOpenGuide, onClose };
}

const answer = {
  conversationId: "conv-1",
  route: "GENERAL",
  answer: "Según la guía **Abrir y cerrar caja**:\n1. Entra a **Caja**.",
  sources: [{ id: "open-cash", section: "Ventas", title: "Abrir y cerrar caja" }],
};

describe("the assistant's drawer", () => {
  it("retries a failed question with the same request and replaces the marker by the answer", async () => {
    const user = userEvent.setup();
    let calls = 0;
    const client = fakeClient(async () => {
      calls += 1;
      if (calls === 1) throw new TypeError("Load failed");
      return answer;
    });
    const { onOpenGuide, onClose } = open(client);

    await user.type(screen.getByLabelText("Pregunta para VESKAR AI"), "¿Cómo abro la caja?{Enter}");
    expect(await screen.findByText("No pude completar la consulta. Intenta de nuevo.")).toBeTruthy();
    expect(screen.getByText("Tu mensaje sigue aquí.")).toBeTruthy();
    expect(screen.getByText("Reintenta tu consulta o inicia una nueva conversación para continuar.")).toBeTruthy();
    await user.type(screen.getByLabelText("Pregunta para VESKAR AI"), "otra");
    expect(screen.getByRole("button", { name: "Enviar" }).hasAttribute("disabled")).toBe(true);

    await user.click(screen.getByRole("button", { name: "Reintentar" }));
    expect(await screen.findByText("Ayuda · Ventas · Abrir y cerrar caja")).toBeTruthy();
    expect(screen.queryByText("Tu mensaje sigue aquí.")).toBeNull();
    expect(client.askHelp).toHaveBeenCalledTimes(2);
    const [first, second] = client.askHelp.mock.calls;
    expect(second).toEqual(first);
    expect(first).toEqual([ORG, "¿Cómo abro la caja?", [], BRANCH, { clientMessageId: "cmid-1" }]);

    // The next question continues the conversation the reply named.
    await user.clear(screen.getByLabelText("Pregunta para VESKAR AI"));
    await user.type(screen.getByLabelText("Pregunta para VESKAR AI"), "¿Y el corte?{Enter}");
    await screen.findAllByText("Ayuda · Ventas · Abrir y cerrar caja");
    expect(client.askHelp.mock.calls[2]?.[4]).toEqual({ clientMessageId: "cmid-2", conversationId: "conv-1" });

    await user.click(screen.getAllByRole("button", { name: "Abrir guía" })[0]!);
    expect(onClose).toHaveBeenCalled();
    expect(onOpenGuide).toHaveBeenCalledWith("open-cash");
  });

  it("confirms a draft with stock in the preselected warehouse", async () => {
    const user = userEvent.setup();
    const client = fakeClient(async () => ({
      conversationId: "conv-2",
      route: "PRODUCT_DRAFT",
      answer: "Preparé el borrador.",
      sources: [],
      draft: {
        name: "Termo",
        price: "320.0000",
        taxRate: "0.1600",
        taxIncluded: true,
        category: null,
        colors: ["negro", "verde"],
        sizes: [],
        quantityPerVariant: "2.0000",
        confirmationToken: "tok-1",
        expiresAt: Date.now() + 60_000,
      },
    }));
    open(client);
    await user.type(screen.getByLabelText("Pregunta para VESKAR AI"), "Crea un producto Termo a $320{Enter}");
    expect(await screen.findByText("Colores: negro, verde. Existencia: 2 por variante.")).toBeTruthy();
    expect(screen.getByText("IVA: 16% incluido")).toBeTruthy();
    const create = await screen.findByRole("button", { name: "Crear producto" });
    await vi.waitFor(() => expect((screen.getByLabelText("Almacén") as HTMLSelectElement).value).toBe("w-1"));
    await user.click(create);
    expect(await screen.findByText("Producto creado: Termo. 2 variantes.")).toBeTruthy();
    expect(client.confirmAiProductDraft).toHaveBeenCalledWith(ORG, "tok-1", "w-1");
    expect(screen.queryByRole("button", { name: "Crear producto" })).toBeNull();
  });

  it("says plainly when the assistant is not configured", async () => {
    const user = userEvent.setup();
    const { ApiClientError } = await import("../../core/api/errors");
    open(
      fakeClient(async () => {
        throw new ApiClientError(503, "ai_not_configured", "no");
      }),
    );
    await user.click(screen.getByRole("button", { name: "Consultar ventas" }));
    expect(
      await screen.findByText("VESKAR AI aún no está configurado en este entorno. Pide al administrador que lo habilite."),
    ).toBeTruthy();
    await user.click(screen.getByRole("button", { name: "Nueva conversación" }));
    expect(screen.getByText("Hola, soy VESKAR AI.")).toBeTruthy();
  });

  it("proposes services from a price list and adds only reviewed rows", async () => {
    const user = userEvent.setup();
    const client = fakeClient(async () => answer);
    client.analyzeServiceImport.mockResolvedValue({
      sourceImportId: "svc_1",
      rows: [
        {
          sourceRow: 2,
          name: "Corte",
          price: "150.0000",
          durationMinutes: 4,
          category: null,
          description: null,
          include: true,
          confidence: "review",
        },
        {
          sourceRow: 3,
          name: "Barba",
          price: null,
          durationMinutes: 30,
          category: null,
          description: null,
          include: true,
          confidence: "review",
        },
      ],
    });
    client.confirmServiceImport.mockResolvedValue({ created: 2, replayed: 0, skipped: 0, errors: [], warnings: [] });
    open(client, vi.fn(), vi.fn(), "barber");
    const photo = new File(["png"], "lista.png", { type: "image/png" });
    await user.upload(screen.getByLabelText("Adjuntar listado de servicios"), photo);
    expect(await screen.findByText("Encontré 2 servicios. Revisa los datos y confirma antes de guardarlos.")).toBeTruthy();
    expect(screen.getByText("Adjunto: lista.png")).toBeTruthy();
    const confirm = screen.getByRole("button", { name: "Confirmar" });
    expect(confirm.hasAttribute("disabled")).toBe(true);
    const [firstDuration] = screen.getAllByLabelText("Duración en minutos (sin especificar si vacío)");
    await user.clear(firstDuration!);
    await user.type(firstDuration!, "45");
    expect(confirm.hasAttribute("disabled")).toBe(false);
    await user.click(confirm);
    expect(await screen.findByText("Servicios agregados correctamente ✓")).toBeTruthy();
    expect(client.confirmServiceImport).toHaveBeenCalledWith(ORG, photo, "svc_1", [
      { sourceRow: 2, include: true, name: "Corte", price: "150.0000", durationMinutes: 45, category: null, description: null },
      { sourceRow: 3, include: true, name: "Barba", price: null, durationMinutes: 30, category: null, description: null },
    ]);
    expect(screen.getByText("Servicios agregados: 2 creados, 0 ya existentes, 0 omitidos.")).toBeTruthy();
  });
});
