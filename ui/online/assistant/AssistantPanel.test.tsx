import { cleanup, render, screen, within } from "@testing-library/react";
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
    analyzeProductImport: vi.fn<AssistantClient["analyzeProductImport"]>(async () => ({})),
    confirmProductImport: vi.fn(async () => ({})),
    analyzeServiceImport: vi.fn(async () => ({})),
    confirmServiceImport: vi.fn(async () => ({})),
    listWarehouses: vi.fn(async () => [
      { id: "w-1", branchId: BRANCH, name: "Bodega", code: "B", status: "active" as const, isDefault: true },
    ]),
  } satisfies AssistantClient;
}

let keys = 0;
function open(
  client: AssistantClient,
  onOpenGuide = vi.fn(),
  onClose = vi.fn(),
  profileKey = "grocery",
  migrationIntent = 0,
  memoryKey = `test-${++keys}`,
) {
  let n = 0;
  render(
    <AssistantPanel
      apiClient={client}
      organizationId={ORG}
      branchId={BRANCH}
      memoryKey={memoryKey}
      timeZone="America/Mexico_City"
      profileKey={profileKey}
      canImport
      migrationIntent={migrationIntent}
      onClose={onClose}
      onOpenGuide={onOpenGuide}
      onViewServices={() => undefined}
      onViewProducts={() => undefined}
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

  it("re-analyses a product file with the chosen header row and columns, and imports only once acknowledged", async () => {
    const user = userEvent.setup();
    const client = fakeClient(async () => answer);
    client.analyzeProductImport.mockResolvedValue({
      sourceSystem: "CSV",
      sourceImportId: "imp-1",
      summary: { read: 2, proposedProducts: 2, proposedVariants: 2, ready: 2, review: 0, conflicts: 0, missing: 0 },
      departmentSuggestions: [],
      rows: [
        { sourceRow: 4, decision: "import", originalName: "Gorra lona", productName: "Gorra lona", price: "150", stock: "0" },
        { sourceRow: 5, decision: "import", originalName: "Cinturón", productName: "Cinturón", price: "320", stock: "" },
      ],
      columns: ["Descripción", "Precio", "Stock"],
      columnSummary: { rulesResolved: 2, requireReview: 1, geminiSuggested: 1 },
      columnReviews: [
        {
          sourceColumn: "Descripción",
          suggestion: { suggestedField: "originalName", confidence: "high", explanation: "Textos de producto" },
        },
      ],
    });
    client.confirmProductImport.mockResolvedValue({
      importedProducts: 2,
      importedVariants: 2,
      read: 2,
      replayed: 0,
      pending: 0,
      excluded: 0,
      conflicts: [],
      warnings: [],
    });
    open(client, vi.fn(), vi.fn(), "fashion", 1);
    const sheet = new File(["Descripción,Precio,Stock"], "proveedor.csv", { type: "text/csv" });
    await user.upload(screen.getByLabelText("Archivo de productos"), sheet);
    expect(await screen.findByText("2 filas · 2 listas · 0 para revisar · 0 conflictos.")).toBeTruthy();
    expect(screen.getByText("VESKAR AI sugiere: Nombre · Confianza alta.", { exact: false })).toBeTruthy();

    const mappings = () => client.analyzeProductImport.mock.calls.map((call) => call[2] as unknown);
    await user.selectOptions(screen.getByLabelText("Fila de encabezados"), "3");
    await vi.waitFor(() => expect(mappings()).toHaveLength(2));
    await user.selectOptions(screen.getByLabelText("Precio de venta"), "Precio");
    await vi.waitFor(() => expect(mappings()).toHaveLength(3));
    await user.click(screen.getByRole("button", { name: "Usar sugerencia" }));
    await vi.waitFor(() => expect(mappings()).toHaveLength(4));
    await user.selectOptions(screen.getByLabelText("Fila de encabezados"), "2");
    await vi.waitFor(() => expect(mappings()).toHaveLength(5));
    expect(mappings()).toEqual([
      undefined,
      { headerRow: 3 },
      { headerRow: 3, price: "Precio" },
      { headerRow: 3, originalName: "Descripción", price: "Precio" },
      { headerRow: 2 },
    ]);
    expect(client.analyzeProductImport.mock.calls.every((call) => call[0] === ORG && call[1] === sheet)).toBe(true);

    const confirm = screen.getByRole("button", { name: "Confirmar e importar" });
    const ack = screen.getByLabelText("Revisé el mapeo y las decisiones; confirmo importar las filas aceptadas.");
    expect(confirm.hasAttribute("disabled")).toBe(true);
    await user.click(ack);
    expect(confirm.hasAttribute("disabled")).toBe(false);
    // An edit asks for the review to be acknowledged again.
    const row = screen.getByRole("group", { name: "Fila 5 · Cinturón" });
    const [productName] = within(row).getAllByLabelText("Producto");
    await user.type(productName!, " piel");
    expect(confirm.hasAttribute("disabled")).toBe(true);
    await user.click(ack);
    await user.click(confirm);

    expect(
      await screen.findByText(
        "Importación completada ✓. Productos creados: 2. Variantes: 2. Filas: 2. Ya importadas: 0. Pendientes: 0. Conflictos: 0.",
      ),
    ).toBeTruthy();
    expect(client.confirmProductImport).toHaveBeenCalledTimes(1);
    expect(client.confirmProductImport).toHaveBeenCalledWith(
      ORG,
      sheet,
      "imp-1",
      null,
      [
        { sourceRow: 4, decision: "import", departmentTarget: "none" },
        { sourceRow: 5, decision: "import", productName: "Cinturón piel", departmentTarget: "none" },
      ],
      { headerRow: 2 },
    );
    expect(screen.getByRole("button", { name: "Ver productos" })).toBeTruthy();
  });

  it("lets a file whose headers were not found be read again from another header row, and keeps it while the drawer is closed", async () => {
    const user = userEvent.setup();
    const { ApiClientError } = await import("../../core/api/errors");
    const client = fakeClient(async () => answer);
    client.analyzeProductImport.mockRejectedValueOnce(
      new ApiClientError(422, "missing_name_column", "No encontramos la columna del nombre del producto."),
    );
    client.analyzeProductImport.mockResolvedValueOnce({
      sourceSystem: "CSV",
      sourceImportId: "imp-2",
      summary: { read: 1, proposedProducts: 1, proposedVariants: 1, ready: 1, review: 0, conflicts: 0, missing: 0 },
      departmentSuggestions: [],
      rows: [{ sourceRow: 4, decision: "import", originalName: "Gorra", productName: "Gorra", price: "150", stock: "0" }],
      columns: ["Producto", "Precio"],
    });
    open(client, vi.fn(), vi.fn(), "fashion", 1);
    await user.upload(screen.getByLabelText("Archivo de productos"), new File(["x"], "reporte.csv"));
    expect(await screen.findByText("No encontramos la columna del nombre del producto.")).toBeTruthy();
    await user.selectOptions(screen.getByLabelText("Fila de encabezados"), "3");
    expect(await screen.findByText("1 filas · 1 listas · 0 para revisar · 0 conflictos.")).toBeTruthy();
    expect(client.analyzeProductImport.mock.calls.map((call) => call[2] as unknown)).toEqual([undefined, { headerRow: 3 }]);
    // The selectors now list the columns under the new header row.
    expect(within(screen.getByLabelText("Precio de venta")).getByRole("option", { name: "Precio" })).toBeTruthy();

    // Closing the drawer and opening it again keeps the review where it was.
    cleanup();
    open(client, vi.fn(), vi.fn(), "fashion", 1, `test-${keys}`);
    expect(screen.getByText("1 filas · 1 listas · 0 para revisar · 0 conflictos.")).toBeTruthy();
    expect((screen.getByLabelText("Fila de encabezados") as HTMLSelectElement).value).toBe("3");
  });

  it("maps a column the person explains, and hides one they ignore", async () => {
    const user = userEvent.setup();
    const client = fakeClient(async () => answer);
    client.analyzeProductImport.mockResolvedValue({
      sourceSystem: "CSV",
      sourceImportId: "imp-3",
      summary: { read: 0, proposedProducts: 0, proposedVariants: 0, ready: 0, review: 0, conflicts: 0, missing: 0 },
      departmentSuggestions: [],
      rows: [],
      columns: ["Producto", "Tono", "Notas"],
      columnReviews: [{ sourceColumn: "Tono" }, { sourceColumn: "Notas" }],
    });
    open(client, vi.fn(), vi.fn(), "fashion", 1);
    await user.upload(screen.getByLabelText("Archivo de productos"), new File(["x"], "lista.csv"));
    const tono = await screen.findByRole("group", { name: "Columna Tono" });
    expect(within(tono).getByText("Requiere que elijas qué significa.")).toBeTruthy();
    expect(within(tono).queryByRole("button", { name: "Usar sugerencia" })).toBeNull();
    await user.click(within(tono).getByRole("button", { name: "Elegir otro campo" }));
    await user.selectOptions(within(tono).getByLabelText("Campo para Tono"), "Color");
    await vi.waitFor(() => expect(client.analyzeProductImport).toHaveBeenCalledTimes(2));
    expect(client.analyzeProductImport.mock.calls[1]?.[2]).toEqual({ color: "Tono" });
    await user.click(within(screen.getByRole("group", { name: "Columna Notas" })).getByRole("button", { name: "Ignorar" }));
    expect(screen.queryByRole("group", { name: "Columna Notas" })).toBeNull();
    expect(screen.getByText("Sin filas")).toBeTruthy();
  });

  it("refuses a product file that is not a spreadsheet of up to 8 MB", async () => {
    // The file chooser's filter can be bypassed (every file type shown), so the drawer checks again.
    const user = userEvent.setup({ applyAccept: false });
    const client = fakeClient(async () => answer);
    open(client, vi.fn(), vi.fn(), "fashion", 1);
    await user.upload(screen.getByLabelText("Archivo de productos"), new File(["x"], "lista.numbers"));
    expect(await screen.findByText("Adjunta un XLSX, XLS, CSV o TSV de hasta 8 MB.")).toBeTruthy();
    expect(client.analyzeProductImport).not.toHaveBeenCalled();
  });
});
