import { render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import { IntegrationsScreen, type IntegrationsClient } from "./IntegrationsScreen";

const ORG = "org-1";

function fakeClient() {
  const tokens = [
    { id: "t1", label: "Sitio", scopes: ["catalog.read"], createdAt: "2026-12-01T10:00:00Z", lastUsedAt: null, revokedAt: null },
    {
      id: "t2",
      label: "Viejo",
      scopes: ["ai.read"],
      createdAt: "2026-11-01T10:00:00Z",
      lastUsedAt: null,
      revokedAt: "2026-11-05T10:00:00Z",
    },
  ];
  const endpoints = [
    { id: "e1", label: "", url: "https://tienda.example.mx/hooks", eventTypes: null, enabled: true, lastError: "", pendingCount: 0 },
    {
      id: "e2",
      label: "Apagado",
      url: "https://otro.mx/h",
      eventTypes: ["store.updated"],
      enabled: false,
      lastError: "HTTP 500",
      pendingCount: 2,
    },
  ];
  return {
    apiBaseUrl: "http://127.0.0.1:3002",
    listIntegrationTokens: vi.fn(async () => tokens),
    createIntegrationToken: vi.fn(async () => ({ id: "t3", token: "vk_int_SECRETO" })),
    revokeIntegrationToken: vi.fn(async () => undefined),
    listWebhookEndpoints: vi.fn(async () => endpoints),
    createWebhookEndpoint: vi.fn(async () => ({ id: "e3", secret: "whsec_NUEVO" })),
    updateWebhookEndpoint: vi.fn(async () => undefined),
    setWebhookEnabled: vi.fn(async () => undefined),
    rotateWebhookSecret: vi.fn(async () => ({ secret: "whsec_ROTADO" })),
    deleteWebhookEndpoint: vi.fn(async () => undefined),
    sendWebhookTestEvent: vi.fn(async () => ({})),
    listWebhookDeliveries: vi.fn(async () => [{ id: "d1", status: "failed", attempts: 5, deliveredAt: null, nextAttemptAt: null }]),
    listWebhookAttempts: vi.fn(async () => [{ id: "a1", attemptedAt: "2026-12-15T18:30:00Z", httpStatus: null, error: "refused" }]),
    retryWebhookDelivery: vi.fn(async () => undefined),
  } satisfies IntegrationsClient;
}

async function open(client = fakeClient()) {
  const user = userEvent.setup();
  render(<IntegrationsScreen apiClient={client} organizationId={ORG} timeZone="America/Mexico_City" />);
  await screen.findByText("Aplicaciones conectadas");
  return { user, client };
}

const endpointItem = (name: string) => screen.getByText(name).closest("li") as HTMLElement;

describe("IntegrationsScreen", () => {
  it("lists tokens and endpoints by their rules", async () => {
    await open();
    expect(screen.getByText("http://127.0.0.1:3002")).toBeTruthy();
    const revoked = screen.getByText("Viejo").closest("li") as HTMLElement;
    expect(within(revoked).getByText("Revocada")).toBeTruthy();
    expect(within(revoked).queryByRole("button")).toBeNull();
    // No label: the host names it; no events: all six.
    const unnamed = endpointItem("tienda.example.mx");
    expect(within(unnamed).getByText(/Inventario actualizado/)).toBeTruthy();
    expect(within(unnamed).getByText(/Tienda actualizada/)).toBeTruthy();
    expect(within(unnamed).queryByRole("button", { name: "Eliminar" })).toBeNull();
    const off = endpointItem("Apagado");
    expect(within(off).getByRole("button", { name: "Enviar evento de prueba" })).toHaveProperty("disabled", true);
    expect(within(off).getByRole("button", { name: "Eliminar" })).toBeTruthy();
    expect(within(off).getByText(/Intentos pendientes: 2/)).toBeTruthy();
  });

  it("connecting the web page shows the token once, then offers its webhook with all six events", async () => {
    const { user, client } = await open();
    await user.click(screen.getByRole("button", { name: "Conectar página web" }));
    await user.click(screen.getByRole("button", { name: "Crear token" }));
    expect(client.createIntegrationToken).toHaveBeenCalledWith(ORG, { label: "Mi página web", scopes: ["catalog.read"] });
    const dialog = await screen.findByRole("dialog", { name: "Token creado correctamente" });
    expect(within(dialog).getByDisplayValue("vk_int_SECRETO")).toBeTruthy();
    await user.click(within(dialog).getByRole("button", { name: "Listo" }));
    // The value is gone from the interface; the webhook form follows.
    expect(screen.queryByDisplayValue("vk_int_SECRETO")).toBeNull();
    const form = await screen.findByRole("dialog", { name: "Nuevo webhook" });
    expect(within(form).getByDisplayValue("Sincronizar mi página web")).toBeTruthy();
    expect(within(form).getByText("6 de 6 eventos seleccionados.")).toBeTruthy();
  });

  it("refuses a token of another kind with no permission ticked, sending nothing", async () => {
    const { user, client } = await open();
    await user.click(screen.getByRole("button", { name: "+ Nueva integración" }));
    const form = screen.getByRole("dialog", { name: "Nueva integración" });
    await user.type(within(form).getByLabelText(/Nombre de la integración/), "ERP");
    await user.click(within(form).getByLabelText("Otro sistema"));
    // The new form starts with reading the catalog ticked; untick it.
    await user.click(within(form).getByLabelText("Leer catálogo (catalog.read)"));
    await user.click(within(form).getByRole("button", { name: "Crear token" }));
    expect(await within(form).findByText("Selecciona al menos un permiso de lectura.")).toBeTruthy();
    expect(client.createIntegrationToken).not.toHaveBeenCalled();
  });

  it("a failed confirmation stays open with its error and leaves the lists", async () => {
    const client = fakeClient();
    client.rotateWebhookSecret.mockRejectedValueOnce(new Error("El servicio no respondió."));
    const { user } = await open(client);
    await user.click(within(endpointItem("tienda.example.mx")).getByRole("button", { name: "Rotar secreto" }));
    const confirm = screen.getByRole("dialog", { name: "Rotar secreto HMAC" });
    await user.click(within(confirm).getByRole("button", { name: "Confirmar rotación" }));
    expect(await within(confirm).findByText("El servicio no respondió.")).toBeTruthy();
    await user.click(within(confirm).getByRole("button", { name: "Confirmar rotación" }));
    const shown = await screen.findByRole("dialog", { name: "Secreto rotado correctamente" });
    expect(within(shown).getByDisplayValue("whsec_ROTADO")).toBeTruthy();
  });

  it("shows a delivery's attempts and retries a failed one", async () => {
    const { user, client } = await open();
    await user.click(within(endpointItem("tienda.example.mx")).getByRole("button", { name: "Ver detalles" }));
    const log = await screen.findByRole("dialog", { name: "Entregas de tienda.example.mx" });
    expect(await within(log).findByText("Fallida")).toBeTruthy();
    await user.click(within(log).getByRole("button", { name: "Ver intentos" }));
    expect(await within(log).findByText(/Sin respuesta · Error de conexión$/)).toBeTruthy();
    await user.click(within(log).getByRole("button", { name: "Reintentar" }));
    expect(client.retryWebhookDelivery).toHaveBeenCalledWith(ORG, "d1");
    expect(await screen.findByText(/Entrega puesta en cola de nuevo\./)).toBeTruthy();
    expect(client.listWebhookDeliveries).toHaveBeenCalledTimes(2);
  });
});
