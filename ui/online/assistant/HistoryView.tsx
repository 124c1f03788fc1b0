// "Historial": the user's conversations in this branch, grouped by day, and opening one.
import { useCallback, useEffect, useState } from "react";
import { ArrowLeft, Plus } from "lucide-react";
import { ApiClientError } from "../../core/api/errors";
import { readConversation, readConversationList, type ConversationSummary } from "../../core/records/help";
import { Button } from "../../kit";
import { appendConversations, fromStored, groupConversations, type ChatMessage } from "./conversation";
import type { AssistantClient } from "./assistantClient";

export interface HistoryViewProps {
  apiClient: Pick<AssistantClient, "listAiConversations" | "getAiConversation">;
  organizationId: string;
  branchId: string;
  timeZone: string | null;
  busy: boolean;
  now: () => number;
  newId: () => string;
  onBack: () => void;
  onNew: () => void;
  onOpen: (conversationId: string, messages: ChatMessage[], olderCursor: string | null) => void;
}

function historyError(reason: unknown): string {
  if (typeof navigator !== "undefined" && !navigator.onLine) return "Sin conexión. Reconecta para consultar tu historial.";
  if (reason instanceof ApiClientError && reason.status === 404) return "Esta conversación ya no está disponible.";
  return "No pude cargar el historial. Intenta de nuevo.";
}

export function HistoryView({ apiClient, organizationId, branchId, timeZone, busy, now, newId, onBack, onNew, onOpen }: HistoryViewProps) {
  const [list, setList] = useState<ConversationSummary[]>([]);
  const [cursor, setCursor] = useState<string | null>(null);
  const [loading, setLoading] = useState<string | null>("Cargando historial…");
  const [error, setError] = useState<string | null>(null);
  const [attempt, setAttempt] = useState(0);

  useEffect(() => {
    let live = true;
    apiClient.listAiConversations(organizationId, branchId, null).then(
      (value) => {
        if (!live) return;
        const page = readConversationList(value);
        setList(page.conversations);
        setCursor(page.nextCursor);
        setLoading(null);
      },
      (reason) => {
        if (!live) return;
        setError(historyError(reason));
        setLoading(null);
      },
    );
    return () => {
      live = false;
    };
  }, [apiClient, organizationId, branchId, attempt]);

  // The connection back: the list loads again.
  useEffect(() => {
    const again = () => {
      setError(null);
      setLoading("Cargando historial…");
      setAttempt((n) => n + 1);
    };
    window.addEventListener("online", again);
    return () => window.removeEventListener("online", again);
  }, []);

  const more = useCallback(async () => {
    if (!cursor) return;
    try {
      const page = readConversationList(await apiClient.listAiConversations(organizationId, branchId, cursor));
      setList((l) => appendConversations(l, page.conversations));
      setCursor(page.nextCursor);
    } catch (reason) {
      setError(historyError(reason));
    }
  }, [apiClient, organizationId, branchId, cursor]);

  const open = async (id: string) => {
    setLoading("Cargando conversación…");
    setError(null);
    try {
      const stored = readConversation(await apiClient.getAiConversation(organizationId, branchId, id, null));
      onOpen(id, fromStored(stored.messages, id, newId), stored.nextCursor);
    } catch (reason) {
      setError(historyError(reason));
      setLoading(null);
    }
  };

  return (
    <div className="vk-assistant__history">
      <div className="vk-assistant__bar">
        <Button size="sm" variant="ghost" icon={<ArrowLeft />} onClick={onBack}>
          Volver
        </Button>
        <Button size="sm" icon={<Plus />} disabled={busy} onClick={onNew}>
          Nueva conversación
        </Button>
      </div>
      <p className="vk-assistant__muted">Tu historial personal de esta sucursal · últimos 365 días</p>
      {loading ? <p role="status">{loading}</p> : null}
      {error ? (
        <div className="vk-assistant__history-error" role="alert">
          <p>{error}</p>
          <Button
            size="sm"
            onClick={() => {
              setError(null);
              setLoading("Cargando historial…");
              setAttempt((n) => n + 1);
            }}
          >
            Reintentar carga
          </Button>
        </div>
      ) : null}
      {groupConversations(list, now(), timeZone).map((group) => (
        <section key={group.label} aria-label={group.label}>
          <h3 className="vk-assistant__caption">{group.label}</h3>
          <ul className="vk-assistant__history-list">
            {group.items.map((c) => (
              <li key={c.id}>
                <button type="button" className="vk-assistant__history-item" onClick={() => void open(c.id)}>
                  {c.title}
                </button>
              </li>
            ))}
          </ul>
        </section>
      ))}
      {cursor ? (
        <Button size="sm" onClick={() => void more()}>
          Cargar más conversaciones
        </Button>
      ) : null}
    </div>
  );
}
