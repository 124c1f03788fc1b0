// "VESKAR AI": the assistant's drawer. One action at a time; a reply that arrives after the
// conversation was reset is dropped; a failed question is retried with its own request.
import { useCallback, useEffect, useRef, useState, type KeyboardEvent, type ReactNode } from "react";
import { History, RotateCcw, Send } from "lucide-react";
import { useActionGuard } from "../../core/actions/useActionGuard";
import { serviceErrorText } from "../../core/actions/errorText";
import type { AssistantClient } from "./assistantClient";
import { readAskReply, type ProductDraft } from "../../core/records/help";
import type { Warehouse } from "../../core/records/masterData";
import { Button, ErrorLine } from "../../kit";
import {
  assistantErrorText,
  composerHint,
  failureMarker,
  lastIsFailure,
  note,
  planQuestion,
  planRetry,
  type AskPlan,
  type ChatMessage,
} from "./conversation";
import { createdText, needsWarehouse } from "./drafts";
import { DraftCard } from "./DraftCard";
import { examplesFor, greeting } from "./examples";
import { HistoryView } from "./HistoryView";
import { MessageView } from "./MessageView";
import { panelMemory, type PanelMemory } from "./panelMemory";
import "./assistant.css";

export type { AssistantClient };

/** The catalog's product import (its analysis and review), lent by the composition root. */
export type ImportSection = (props: { warehouses: readonly Warehouse[]; onDone: () => void }) => ReactNode;

export interface AssistantPanelProps {
  apiClient: AssistantClient;
  organizationId: string;
  branchId: string;
  /** Where the conversation is kept while the drawer is closed. */
  memoryKey: string;
  timeZone: string | null;
  profileKey: string;
  canImport: boolean;
  onClose: () => void;
  onOpenGuide: (guideId: string) => void;
  productImport?: ImportSection;
  newId?: () => string;
  now?: () => number;
}

const MAX_QUESTION = 500;
const DRAFT_FAILED = "No pude crear el producto. Intenta de nuevo.";

export function AssistantPanel(props: AssistantPanelProps) {
  const { apiClient, organizationId, branchId, canImport, onClose, onOpenGuide } = props;
  const newId = props.newId ?? (() => crypto.randomUUID());
  const now = props.now ?? Date.now;
  const memory = panelMemory(props.memoryKey);
  const [messages, setMessages] = useState<ChatMessage[]>(memory.messages);
  const [conversationId, setConversationId] = useState<string | null>(memory.conversationId);
  const [draft, setDraft] = useState<ProductDraft | null>(memory.draft);
  const [importShown, setImportShown] = useState(memory.importShown);
  const [composer, setComposer] = useState("");
  const [working, setWorking] = useState<string | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [showHistory, setShowHistory] = useState(false);
  const [warehouses, setWarehouses] = useState<Warehouse[]>([]);
  const guard = useActionGuard();
  // Raised by every reset; a reply for an older generation is dropped.
  const generation = useRef(0);
  const composing = useRef(false);

  useEffect(() => {
    const kept: PanelMemory = { messages, conversationId, draft, importShown };
    Object.assign(memory, kept);
  }, [memory, messages, conversationId, draft, importShown]);

  useEffect(() => {
    let live = true;
    apiClient.listWarehouses(organizationId).then(
      (all) => live && setWarehouses(all),
      () => undefined,
    );
    return () => {
      live = false;
    };
  }, [apiClient, organizationId]);

  // Follows the newest message unless the person scrolled more than 80 px away from the end.
  const list = useRef<HTMLDivElement>(null);
  const stick = useRef(true);
  useEffect(() => {
    const el = list.current;
    if (el && stick.current) el.scrollTop = el.scrollHeight;
  }, [messages, working, draft]);
  const onScroll = () => {
    const el = list.current;
    if (el) stick.current = el.scrollHeight - el.scrollTop - el.clientHeight <= 80;
  };

  const send = (plan: AskPlan | null) => {
    if (!plan) return;
    const asked = generation.current;
    setMessages(plan.messages);
    if (!plan.retry) setComposer("");
    setError(null);
    stick.current = true;
    void guard.run(async () => {
      setWorking(plan.retry ? "Reintentando tu consulta…" : "Consultando VESKAR…");
      try {
        const reply = readAskReply(await apiClient.askHelp(organizationId, plan.question, [], branchId, { ...plan.request }));
        if (asked !== generation.current) return;
        if (reply.conversationId) setConversationId(reply.conversationId);
        setMessages((m) => [
          ...m,
          {
            role: "assistant",
            text: reply.answer,
            answer: { route: reply.route, answer: reply.answer, sources: reply.sources, historicalProposal: reply.historicalProposal },
          },
        ]);
        if (reply.action === "import" || reply.route === "MIGRATION") setImportShown(true);
        if (reply.draft) setDraft(reply.draft);
      } catch (reason) {
        if (asked !== generation.current) return;
        setMessages((m) => [...m, failureMarker(assistantErrorText(reason), plan.question, plan.request)]);
      } finally {
        setWorking(null);
      }
    });
  };

  const ask = (text: string) => send(planQuestion(messages, text, guard.busy, conversationId, newId));
  const retry = (index: number) => send(planRetry(messages, index, guard.busy));

  const confirmDraft = (d: ProductDraft, warehouseId: string) =>
    void guard.run(async () => {
      const asked = generation.current;
      setWorking("Creando el producto confirmado…");
      setError(null);
      try {
        const product = await apiClient.confirmAiProductDraft(organizationId, d.confirmationToken, needsWarehouse(d) ? warehouseId : null);
        if (asked !== generation.current) return;
        setMessages((m) => [...m, note(createdText(product.name, product.variants.length))]);
        setDraft(null);
      } catch (reason) {
        if (asked === generation.current) setError(serviceErrorText(reason, DRAFT_FAILED));
      } finally {
        setWorking(null);
      }
    });

  const reset = useCallback(() => {
    generation.current += 1;
    setMessages([]);
    setConversationId(null);
    setDraft(null);
    setImportShown(false);
    setError(null);
    setShowHistory(false);
  }, []);

  const load = (id: string, loaded: ChatMessage[]) => {
    generation.current += 1;
    setConversationId(id);
    setMessages(loaded);
    setDraft(null);
    setImportShown(false);
    setError(null);
    setShowHistory(false);
    stick.current = true;
  };

  const onKeyDown = (e: KeyboardEvent<HTMLTextAreaElement>) => {
    if (e.key !== "Enter" || e.shiftKey || composing.current || e.nativeEvent.isComposing) return;
    e.preventDefault();
    ask(composer);
  };

  const blocked = lastIsFailure(messages);
  const lastIndex = messages.length - 1;
  const profileKey = props.profileKey;

  return (
    <div className="vk-assistant">
      <div className="vk-assistant__bar">
        <span className="vk-assistant__caption">Conversaciones personales</span>
        <Button size="sm" variant="ghost" icon={<History />} aria-pressed={showHistory} onClick={() => setShowHistory((v) => !v)}>
          Historial
        </Button>
      </div>
      {showHistory ? (
        <HistoryView
          apiClient={apiClient}
          organizationId={organizationId}
          branchId={branchId}
          timeZone={props.timeZone}
          busy={guard.busy}
          now={now}
          newId={newId}
          onBack={() => setShowHistory(false)}
          onNew={reset}
          onOpen={load}
        />
      ) : (
        <>
          <div className="vk-assistant__messages" ref={list} onScroll={onScroll} aria-live="polite">
            {messages.length === 0 ? (
              <div className="vk-assistant__welcome">
                <p className="vk-assistant__hello">Hola, soy VESKAR AI.</p>
                <p>{greeting(profileKey)}</p>
                <p className="vk-assistant__caption">Preguntas de ejemplo</p>
                <div className="vk-assistant__examples">
                  {examplesFor(profileKey)
                    .filter((example) => example.kind !== "attachServices")
                    .map((example) => (
                      <Button
                        key={example.label}
                        size="sm"
                        disabled={guard.busy}
                        onClick={() => {
                          if (example.kind === "import") {
                            setImportShown(true);
                            setComposer(example.question);
                          } else if (example.kind === "ask") ask(example.question);
                        }}
                      >
                        {example.label}
                      </Button>
                    ))}
                </div>
              </div>
            ) : (
              messages.map((m, i) => (
                <MessageView
                  key={i}
                  message={m}
                  last={i === lastIndex}
                  busy={guard.busy}
                  now={now()}
                  onRetry={() => retry(i)}
                  onOpenGuide={(id) => {
                    onClose();
                    onOpenGuide(id);
                  }}
                />
              ))
            )}
            {draft ? (
              <DraftCard
                draft={draft}
                branchId={branchId}
                warehouses={warehouses}
                busy={guard.busy}
                canImport={canImport}
                now={now}
                onEdit={() => setComposer(`Modifica el borrador de ${draft.name}: `)}
                onConfirm={(warehouseId) => confirmDraft(draft, warehouseId)}
              />
            ) : null}
            {importShown ? (
              <section className="vk-assistant__import" aria-label="Importar productos">
                <h3>Importar productos</h3>
                {!canImport ? (
                  <p className="vk-assistant__muted">Necesitas permiso para administrar productos.</p>
                ) : props.productImport ? (
                  props.productImport({
                    warehouses: warehouses.filter((w) => w.branchId === branchId && w.status === "active"),
                    onDone: onClose,
                  })
                ) : null}
              </section>
            ) : null}
            {working ? (
              <p className="vk-assistant__working" role="status">
                {working}
              </p>
            ) : null}
          </div>
          <ErrorLine message={error} onDismiss={() => setError(null)} />
          <form
            className="vk-assistant__composer"
            onSubmit={(e) => {
              e.preventDefault();
              ask(composer);
            }}
          >
            <textarea
              className="vk-assistant__input"
              aria-label="Pregunta para VESKAR AI"
              placeholder="Escribe una pregunta..."
              maxLength={MAX_QUESTION}
              rows={2}
              value={composer}
              onChange={(e) => setComposer(e.target.value)}
              onKeyDown={onKeyDown}
              onCompositionStart={() => (composing.current = true)}
              onCompositionEnd={() => (composing.current = false)}
            />
            <div className="vk-assistant__composer-row">
              <span className="vk-assistant__hint">{composerHint(messages)}</span>
              <Button size="sm" variant="ghost" icon={<RotateCcw />} disabled={guard.busy} onClick={reset}>
                Nueva conversación
              </Button>
              <Button type="submit" size="sm" variant="primary" icon={<Send />} disabled={guard.busy || blocked || composer.trim() === ""}>
                {guard.busy ? "Espera…" : "Enviar"}
              </Button>
            </div>
          </form>
        </>
      )}
    </div>
  );
}
