// "VESKAR AI": the assistant's drawer. One action at a time; a reply that arrives after the
// conversation was reset is dropped; a failed question is retried with its own request.
import { useCallback, useEffect, useReducer, useRef, useState, type KeyboardEvent } from "react";
import { History, Paperclip, RotateCcw, Send } from "lucide-react";
import { useActionGuard } from "../../core/actions/useActionGuard";
import { acceptAttribute, pickedFileProblem } from "../../core/files/fileTransfer";
import { serviceErrorText } from "../../core/actions/errorText";
import type { AssistantClient } from "./assistantClient";
import { readAskReply, readConversation, type ProductDraft } from "../../core/records/help";
import { parseImportResult } from "../../core/records/productImport";
import type { Warehouse } from "../../core/records/masterData";
import { Button, ErrorLine } from "../../kit";
import {
  assistantErrorText,
  composerHint,
  failureMarker,
  fromStored,
  lastIsFailure,
  note,
  planQuestion,
  planRetry,
  type AskPlan,
  type ChatMessage,
} from "./conversation";
import { createdText, needsWarehouse } from "./drafts";
import { DraftCard } from "./DraftCard";
import { examplesFor, greeting, SERVICE_TYPES } from "./examples";
import { HistoryView } from "./HistoryView";
import { MessageView } from "./MessageView";
import { panelMemory, type PanelMemory } from "./panelMemory";
import {
  confirmRows,
  readServiceAnalysis,
  readServiceResult,
  resultNote,
  SERVICE_FILE_RULE,
  type ServiceImportResult,
  type ServiceRowDraft,
} from "./serviceImport";
import { ServiceImportSection } from "./ServiceImportSection";
import {
  EMPTY_MAPPING,
  fileProblem,
  importReducer,
  mappingBody,
  readAssistantAnalysis,
  resultNote as importNote,
  reviewRows,
  type ImportMapping,
} from "./productImport";
import { ProductImportSection } from "./ProductImportSection";
import "./assistant.css";

export type { AssistantClient };

export interface AssistantPanelProps {
  apiClient: AssistantClient;
  organizationId: string;
  branchId: string;
  /** Where the conversation is kept while the drawer is closed. */
  memoryKey: string;
  timeZone: string | null;
  profileKey: string;
  canImport: boolean;
  /** Raised each time the catalog asks for an import with the assistant. */
  migrationIntent: number;
  onClose: () => void;
  onOpenGuide: (guideId: string) => void;
  /** Opens the catalog in services mode. */
  onViewServices: () => void;
  /** Opens the catalog's products, which shows what an import created. */
  onViewProducts: () => void;
  newId?: () => string;
  now?: () => number;
}

const MAX_QUESTION = 500;
const DRAFT_FAILED = "No pude crear el producto. Intenta de nuevo.";
const SERVICES_FAILED = "No pude leer los servicios del archivo. Intenta de nuevo.";
const PRODUCTS_FAILED = "No pude completar la importación. Intenta de nuevo.";

interface ServiceImportState {
  file: File;
  sourceImportId: string;
  rows: ServiceRowDraft[];
  result: ServiceImportResult | null;
}

export function AssistantPanel(props: AssistantPanelProps) {
  const { apiClient, organizationId, branchId, canImport, onClose, onOpenGuide } = props;
  const newId = props.newId ?? (() => crypto.randomUUID());
  const now = props.now ?? Date.now;
  const memory = panelMemory(props.memoryKey);
  const [messages, setMessages] = useState<ChatMessage[]>(memory.messages);
  const [conversationId, setConversationId] = useState<string | null>(memory.conversationId);
  const [draft, setDraft] = useState<ProductDraft | null>(memory.draft);
  const [importShown, setImportShown] = useState(memory.importShown);
  const [seenIntent, setSeenIntent] = useState(memory.seenIntent);
  const [composer, setComposer] = useState("");
  const [working, setWorking] = useState<string | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [showHistory, setShowHistory] = useState(false);
  const [warehouses, setWarehouses] = useState<Warehouse[]>([]);
  const [services, setServices] = useState<ServiceImportState | null>(null);
  // Cursor of the messages older than those shown (a conversation opened from the history).
  const [olderCursor, setOlderCursor] = useState<string | null>(null);
  const [products, dispatchProducts] = useReducer(importReducer, memory.products);
  const serviceInput = useRef<HTMLInputElement>(null);
  const guard = useActionGuard();
  // Raised by every reset; a reply for an older generation is dropped.
  const generation = useRef(0);
  const composing = useRef(false);

  useEffect(() => {
    const kept: PanelMemory = { messages, conversationId, draft, importShown, seenIntent, products };
    Object.assign(memory, kept);
  }, [memory, messages, conversationId, draft, importShown, seenIntent, products]);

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

  // One drawer action (confirming a draft, analysing or importing): its progress line, and its
  // failure in the error line; `work` answers a function that applies the reply, dropped after a reset.
  const act = (progress: string, fallback: string, work: () => Promise<() => void>) =>
    void guard.run(async () => {
      const asked = generation.current;
      setWorking(progress);
      setError(null);
      try {
        const apply = await work();
        if (asked === generation.current) apply();
      } catch (reason) {
        if (asked === generation.current) setError(serviceErrorText(reason, fallback));
      } finally {
        setWorking(null);
      }
    });

  const confirmDraft = (d: ProductDraft, warehouseId: string) =>
    act("Creando el producto confirmado…", DRAFT_FAILED, async () => {
      const product = await apiClient.confirmAiProductDraft(organizationId, d.confirmationToken, needsWarehouse(d) ? warehouseId : null);
      return () => {
        setMessages((m) => [...m, note(createdText(product.name, product.variants.length))]);
        setDraft(null);
      };
    });

  const analyzeServices = (file: File) => {
    const problem = pickedFileProblem(file, SERVICE_FILE_RULE);
    if (problem) return setError(problem);
    if (!canImport) return setError("Necesitas permiso para administrar servicios.");
    act("Analizando tu archivo…", SERVICES_FAILED, async () => {
      const analysis = readServiceAnalysis(await apiClient.analyzeServiceImport(organizationId, file));
      return () => {
        setServices({ file, sourceImportId: analysis.sourceImportId, rows: analysis.rows, result: null });
        setMessages((m) => [
          ...m,
          note(`Adjunto: ${file.name}`),
          note(`Encontré ${analysis.rows.length} servicios. Revisa los datos y confirma antes de guardarlos.`),
        ]);
      };
    });
  };

  const confirmServices = (state: ServiceImportState) =>
    act("Agregando los servicios confirmados…", SERVICES_FAILED, async () => {
      const result = readServiceResult(
        await apiClient.confirmServiceImport(organizationId, state.file, state.sourceImportId, confirmRows(state.rows)),
      );
      return () => {
        setServices({ ...state, result });
        setMessages((m) => [...m, note(resultNote(result))]);
      };
    });

  const analyzeProducts = (file: File, mapping: ImportMapping) => {
    const problem = fileProblem(file);
    if (problem) return setError(problem);
    const asked = generation.current;
    act("Analizando tu archivo…", PRODUCTS_FAILED, async () => {
      try {
        const analysis = readAssistantAnalysis(await apiClient.analyzeProductImport(organizationId, file, mappingBody(mapping)));
        return () => dispatchProducts({ type: "analysed", file, mapping, analysis });
      } catch (reason) {
        if (asked === generation.current) dispatchProducts({ type: "failed", file, mapping });
        throw reason;
      }
    });
  };

  const confirmProducts = () => {
    const { file, analysis, mapping, overrides, warehouseId } = products;
    if (!file || !analysis) return;
    act("Importando los productos confirmados…", PRODUCTS_FAILED, async () => {
      const result = parseImportResult(
        await apiClient.confirmProductImport(
          organizationId,
          file,
          analysis.sourceImportId,
          warehouseId || null,
          reviewRows(analysis, overrides),
          mappingBody(mapping),
        ),
      );
      return () => {
        dispatchProducts({ type: "imported", result });
        setMessages((m) => [...m, note(importNote(result))]);
      };
    });
  };

  const attach = () => serviceInput.current?.click();

  const loadOlder = (id: string, cursor: string) =>
    void guard.run(async () => {
      const asked = generation.current;
      try {
        const page = readConversation(await apiClient.getAiConversation(organizationId, branchId, id, cursor));
        if (asked !== generation.current) return;
        stick.current = false;
        setMessages((m) => [...fromStored(page.messages, id, newId), ...m]);
        setOlderCursor(page.nextCursor);
      } catch {
        if (asked === generation.current) setError("No pude cargar los mensajes anteriores. Reconecta y reintenta.");
      }
    });

  const reset = useCallback(() => {
    generation.current += 1;
    setOlderCursor(null);
    setServices(null);
    dispatchProducts({ type: "restart" });
    setMessages([]);
    setConversationId(null);
    setDraft(null);
    setImportShown(false);
    // "Nueva conversación" counts the catalog's import request as seen.
    setSeenIntent(props.migrationIntent);
    setError(null);
    setShowHistory(false);
  }, [props.migrationIntent]);

  const load = (id: string, loaded: ChatMessage[], older: string | null) => {
    generation.current += 1;
    setOlderCursor(older);
    setServices(null);
    dispatchProducts({ type: "restart" });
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
            {olderCursor && conversationId ? (
              <Button size="sm" variant="ghost" disabled={guard.busy} onClick={() => loadOlder(conversationId, olderCursor)}>
                Cargar mensajes anteriores
              </Button>
            ) : null}
            {messages.length === 0 ? (
              <div className="vk-assistant__welcome">
                <p className="vk-assistant__hello">Hola, soy VESKAR AI.</p>
                <p>{greeting(profileKey)}</p>
                <p className="vk-assistant__caption">Preguntas de ejemplo</p>
                <div className="vk-assistant__examples">
                  {examplesFor(profileKey).map((example) => (
                    <Button
                      key={example.label}
                      size="sm"
                      disabled={guard.busy}
                      onClick={() => {
                        if (example.kind === "import") {
                          setImportShown(true);
                          setComposer(example.question);
                        } else if (example.kind === "ask") ask(example.question);
                        else attach();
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
            {importShown || props.migrationIntent > seenIntent ? (
              <ProductImportSection
                state={products}
                dispatch={dispatchProducts}
                busy={guard.busy}
                importing={working === "Importando los productos confirmados…"}
                canImport={canImport}
                warehouses={warehouses.filter((w) => w.branchId === branchId && w.status === "active")}
                onPick={(file) => analyzeProducts(file, EMPTY_MAPPING)}
                onMapping={(mapping) => products.file && analyzeProducts(products.file, mapping)}
                onConfirm={confirmProducts}
                onViewProducts={() => {
                  onClose();
                  props.onViewProducts();
                }}
              />
            ) : null}
            {services ? (
              <ServiceImportSection
                fileName={services.file.name}
                rows={services.rows}
                result={services.result}
                busy={guard.busy}
                onChange={(index, row) => setServices({ ...services, rows: services.rows.map((r, i) => (i === index ? row : r)) })}
                onConfirm={() => confirmServices(services)}
                onViewServices={() => {
                  onClose();
                  props.onViewServices();
                }}
              />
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
              {SERVICE_TYPES.has(profileKey) ? (
                <>
                  <input
                    ref={serviceInput}
                    type="file"
                    hidden
                    accept={acceptAttribute(SERVICE_FILE_RULE)}
                    aria-label="Adjuntar listado de servicios"
                    onChange={(e) => {
                      const file = e.target.files?.[0];
                      e.target.value = "";
                      if (file) analyzeServices(file);
                    }}
                  />
                  <Button size="sm" variant="ghost" icon={<Paperclip />} disabled={guard.busy} onClick={attach}>
                    Adjuntar
                  </Button>
                </>
              ) : null}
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
