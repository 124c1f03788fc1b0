import { describe, expect, it } from "vitest";
import {
  attemptText,
  deliveryEventText,
  deliveryStatusText,
  endpointEvents,
  endpointName,
  EVENT_TYPES,
  eventsCountText,
  formatStamp,
  hostOf,
  kindFromScopes,
  readEndpoints,
  readTokens,
  replacementLabel,
  scopesToSend,
  tokenFormProblem,
  webhookFormProblem,
} from "./integrationRules";

describe("endpoint names and addresses", () => {
  it.each([
    ["Mi tienda", "https://mi-tienda.mx/hooks", "Mi tienda"],
    ["  ", "https://Mi-Tienda.mx:8443/hooks?x=1", "mi-tienda.mx"],
    ["", "http://127.0.0.1:4100/eventos", "127.0.0.1"],
    ["", "no es una url", "no es una url"],
    ["", "https://", "https://"],
    ["", "", ""],
  ])("label %j with url %j is named %j", (label, url, name) => {
    expect(endpointName({ label, url })).toBe(name);
  });

  it.each(["::", "http//x", "https://exa mple.mx", "%", "https://[::1"])("an invalid URL %j has no host and does not throw", (url) => {
    expect(() => hostOf(url)).not.toThrow();
    expect(hostOf(url)).toBe("");
  });

  it.each([
    ["Sync", "https://mi-tienda.mx/hooks", [...EVENT_TYPES], null],
    ["Sync", "http://127.0.0.1:4100/eventos", ["store.updated"], null],
    ["Sync", "https://mi-tienda.mx/hooks", [], "Selecciona al menos un evento."],
    ["", "https://mi-tienda.mx/hooks", ["store.updated"], "Escribe el nombre del webhook."],
    ["a".repeat(121), "https://mi-tienda.mx/hooks", ["store.updated"], "El nombre no puede tener más de 120 caracteres."],
    ["Sync", "  ", ["store.updated"], "Escribe la URL HTTPS del webhook."],
    ["Sync", "mi-tienda.mx/hooks", ["store.updated"], "Escribe una URL completa, por ejemplo https://mi-tienda.mx/webhooks/veskar."],
    ["Sync", "ftp://mi-tienda.mx/", ["store.updated"], "Escribe una URL completa, por ejemplo https://mi-tienda.mx/webhooks/veskar."],
    ["Sync", `https://mi-tienda.mx/${"a".repeat(2048)}`, ["store.updated"], "La URL no puede tener más de 2048 caracteres."],
  ])("webhook form %j %j %j → %j", (name, url, events, problem) => {
    expect(webhookFormProblem(name, url, events)).toBe(problem);
  });

  it("an endpoint without events listens to all six; the count says so", () => {
    const [all, some] = readEndpoints([
      { id: "a", url: "https://a.mx", eventTypes: null, enabled: true },
      { id: "b", url: "https://b.mx", eventTypes: ["store.updated", "product.updated"], enabled: false },
    ]);
    expect(endpointEvents(all!)).toEqual([...EVENT_TYPES]);
    expect(endpointEvents(some!)).toEqual(["product.updated", "store.updated"]);
    expect(eventsCountText(6)).toBe("6 de 6 eventos seleccionados.");
    expect(eventsCountText(0)).toBe("Selecciona al menos un evento.");
  });
});

describe("tokens", () => {
  it.each([
    ["web", [], ["catalog.read"]],
    ["ai", ["catalog.read"], ["ai.read"]],
    ["other", ["ai.read", "catalog.read"], ["catalog.read", "ai.read"]],
    ["other", [], []],
  ] as const)("kind %s with %j ticked sends %j", (kind, picked, sent) => {
    expect(scopesToSend(kind, picked)).toEqual(sent);
  });

  it.each([
    [["catalog.read"], "web"],
    [["ai.read"], "ai"],
    [["catalog.read", "ai.read"], "other"],
    [[], "other"],
  ] as const)("scopes %j reopen as kind %s", (scopes, kind) => {
    expect(kindFromScopes(scopes)).toBe(kind);
  });

  it.each([
    ["other", [], "Web", "Selecciona al menos un permiso de lectura."],
    ["web", [], "   ", "Escribe el nombre de la integración."],
    ["web", [], "a".repeat(121), "El nombre no puede tener más de 120 caracteres."],
    ["web", [], " Mi página web ", null],
  ] as const)("form %s %j %j → %j", (kind, picked, label, problem) => {
    expect(tokenFormProblem(kind, picked, label)).toBe(problem);
  });

  it("a replacement keeps the first 110 characters of the old label", () => {
    expect(replacementLabel("b".repeat(130))).toBe(`${"b".repeat(110)} (nuevo)`);
    expect(replacementLabel("Mi página web")).toBe("Mi página web (nuevo)");
  });

  it("a reply read as given never breaks the list", () => {
    expect(readTokens([{ id: "t", label: "Web", scopes: ["catalog.read", 3], revokedAt: "" }, null])).toEqual([
      { id: "t", label: "Web", scopes: ["catalog.read"], createdAt: null, lastUsedAt: null, revokedAt: null },
      { id: "", label: "", scopes: [], createdAt: null, lastUsedAt: null, revokedAt: null },
    ]);
    expect(readTokens({ data: [] })).toEqual([]);
  });
});

describe("delivery log lines", () => {
  it.each([
    ["delivered", "Entregada"],
    ["failed", "Fallida"],
    ["pending", "Pendiente"],
    ["queued", "Pendiente"],
  ])("status %s reads %s", (status, text) => {
    expect(deliveryStatusText(status)).toBe(text);
  });

  it.each([
    [{ httpStatus: 200, error: null }, "HTTP 200"],
    [{ httpStatus: 500, error: null }, "HTTP 500"],
    [{ httpStatus: null, error: "refused" }, "Sin respuesta · Error de conexión"],
    [{ httpStatus: null, error: null }, "Sin respuesta"],
  ])("attempt %j ends with %j", (attempt, tail) => {
    const line = attemptText({ id: "a", attemptedAt: "2026-12-15T18:30:00.000Z", ...attempt }, "America/Mexico_City");
    expect(line.endsWith(` · ${tail}`)).toBe(true);
    expect(line.startsWith(formatStamp("2026-12-15T18:30:00.000Z", "America/Mexico_City"))).toBe(true);
  });

  it("a missing time reads Todavía no; the event names its cause", () => {
    expect(formatStamp(null)).toBe("Todavía no");
    expect(formatStamp("ayer")).toBe("Todavía no");
    expect(deliveryEventText({ eventType: "inventory.changed", reason: "sale.completed" })).toBe(
      "Inventario actualizado · Venta completada",
    );
    expect(deliveryEventText({ eventType: null, reason: null })).toBe("");
  });
});
