import { describe, expect, it } from "vitest";
import { ApiClientError } from "../../core/api/errors";
import {
  appendConversations,
  assistantErrorText,
  composerHint,
  failureMarker,
  fromStored,
  groupConversations,
  planQuestion,
  planRetry,
  proposalText,
  type ChatMessage,
} from "./conversation";

const ids = () => {
  let n = 0;
  return () => `id-${++n}`;
};

describe("asking and retrying", () => {
  it("a new question gets a fresh request in the current conversation; a retry resends the failed one", () => {
    const first = planQuestion([], "  ¿Cómo abro la caja?  ", false, "conv-1", ids())!;
    expect(first.question).toBe("¿Cómo abro la caja?");
    expect(first.request).toEqual({ clientMessageId: "id-1", conversationId: "conv-1" });
    const failed = [...first.messages, failureMarker("No pude completar la consulta. Intenta de nuevo.", first.question, first.request)];

    const retry = planRetry(failed, 1, false)!;
    expect(retry.retry).toBe(true);
    expect(retry.request).toBe(first.request);
    expect(retry.question).toBe("¿Cómo abro la caja?");
    expect(retry.messages).toEqual(first.messages);
  });

  it.each<[string, ChatMessage[], string, boolean]>([
    ["an empty question", [], "   ", false],
    ["a running action", [], "hola", true],
    ["a question after a failure marker", [failureMarker("x", "q", { clientMessageId: "a" })], "hola", false],
  ])("does nothing for %s", (_, messages, text, busy) => {
    expect(planQuestion(messages, text, busy, null, ids())).toBeNull();
  });

  it("a retry needs a failure marker and no running action", () => {
    const marker = failureMarker("x", "q", { clientMessageId: "a" });
    expect(planRetry([marker], 0, true)).toBeNull();
    expect(planRetry([{ role: "user", text: "q", request: { clientMessageId: "a" } }], 0, false)).toBeNull();
  });

  it("the hint asks for a retry while the last message failed", () => {
    expect(composerHint([])).toBe("Enter para enviar · Shift+Enter para otra línea");
    expect(composerHint([failureMarker("x", "q", { clientMessageId: "a" })])).toBe(
      "Reintenta tu consulta o inicia una nueva conversación para continuar.",
    );
  });

  it.each([
    [
      new ApiClientError(503, "ai_not_configured", "x"),
      "VESKAR AI aún no está configurado en este entorno. Pide al administrador que lo habilite.",
    ],
    [new ApiClientError(503, "unavailable", "x"), "VESKAR AI no está disponible temporalmente."],
    [new ApiClientError(401, "unauthorized", "x"), "No tienes acceso a esta consulta. Revisa tu sesión o permisos."],
    [new ApiClientError(403, "forbidden", "x"), "No tienes acceso a esta consulta. Revisa tu sesión o permisos."],
    [new ApiClientError(500, "internal", "x"), "No pude completar la consulta. Intenta de nuevo."],
    [new TypeError("Load failed"), "No pude completar la consulta. Intenta de nuevo."],
  ])("explains %s", (reason, text) => {
    expect(assistantErrorText(reason)).toBe(text);
  });
});

describe("stored conversations", () => {
  it("a failed stored question gets a marker that retries its own request", () => {
    const messages = fromStored(
      [
        { role: "user", content: "¿Ventas?", clientMessageId: "c-1", failed: true, route: "GENERAL", sources: [], proposal: null },
        { role: "assistant", content: "Hola", clientMessageId: null, failed: false, route: "", sources: [], proposal: null },
      ],
      "conv-9",
      ids(),
    );
    expect(messages[1]).toEqual(
      failureMarker("Esta consulta no se completó.", "¿Ventas?", { clientMessageId: "c-1", conversationId: "conv-9" }),
    );
    expect(messages[2]).toMatchObject({ answer: { route: "GENERAL" } });
  });

  it("reads a historical proposal as expired once its time passed", () => {
    expect(proposalText({ name: "Gorra", expiresAt: 1000 }, 999)).toBe(
      "Producto propuesto · referencia histórica: Gorra. Prepara una nueva propuesta para crear el producto.",
    );
    expect(proposalText({ name: "Gorra", expiresAt: 1000 }, 1000)).toBe(
      "Propuesta vencida: Gorra. Prepara una nueva propuesta para crear el producto.",
    );
  });
});

describe("history", () => {
  // 2027-01-03 10:00 in Mexico City (UTC-6).
  const now = Date.parse("2027-01-03T16:00:00Z");
  const item = (id: string, updatedAt: string) => ({ id, title: id, updatedAt });

  it("groups by calendar day in the organization's zone", () => {
    const groups = groupConversations(
      [
        item("hoy", "2027-01-03T06:30:00Z"), // 00:30 today
        item("ayer-tarde", "2027-01-03T05:30:00Z"), // 23:30 yesterday, already the 3rd in UTC
        item("semana", "2026-12-28T18:00:00Z"),
        item("viejo", "2026-12-27T18:00:00Z"),
      ],
      now,
      null,
    );
    expect(groups.map((g) => [g.label, g.items.map((i) => i.id)])).toEqual([
      ["Hoy", ["hoy"]],
      ["Ayer", ["ayer-tarde"]],
      ["Esta semana", ["semana"]],
      ["Anteriores", ["viejo"]],
    ]);
  });

  it("appends the next page without repeating conversations", () => {
    const list = [item("a", "x"), item("b", "x")];
    expect(appendConversations(list, [item("b", "x"), item("c", "x")]).map((c) => c.id)).toEqual(["a", "b", "c"]);
  });
});
