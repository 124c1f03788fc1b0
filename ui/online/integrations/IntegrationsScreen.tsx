// The settings tab "Integraciones": read-only tokens for outside systems and signed webhooks.
import { useCallback, useEffect, useState } from "react";
import { useActionGuard } from "../../core/actions/useActionGuard";
import type { ShellApiClient } from "../../core/modules/contract";
import { Badge, Button, Card, ErrorLine, Spinner } from "../../kit";
import { copyText } from "./clipboard";
import {
  ConfirmDialog,
  DeliveriesDialog,
  OneTimeValueDialog,
  TokenFormDialog,
  WebhookFormDialog,
  type Confirmation,
  type TokenForm,
  type WebhookForm,
} from "./IntegrationDialogs";
import {
  endpointEvents,
  endpointName,
  EVENT_TYPES,
  eventLabel,
  formatStamp,
  kindFromScopes,
  oneTimeValueOf,
  readAttempts,
  readDeliveries,
  readEndpoints,
  readTokens,
  replacementLabel,
  scopeLabel,
  scopesToSend,
  tokenFormProblem,
  webhookFormProblem,
  type IntegrationToken,
  type WebhookAttempt,
  type WebhookDelivery,
  type WebhookEndpoint,
} from "./integrationRules";
import { closeOneTime, type OneTimeValue } from "./oneTimeValue";
import "./integrations.css";

export type IntegrationsClient = Pick<
  ShellApiClient,
  | "listIntegrationTokens"
  | "createIntegrationToken"
  | "revokeIntegrationToken"
  | "listWebhookEndpoints"
  | "createWebhookEndpoint"
  | "updateWebhookEndpoint"
  | "setWebhookEnabled"
  | "rotateWebhookSecret"
  | "deleteWebhookEndpoint"
  | "sendWebhookTestEvent"
  | "listWebhookDeliveries"
  | "listWebhookAttempts"
  | "retryWebhookDelivery"
> & { readonly apiBaseUrl?: string };

export interface IntegrationsScreenProps {
  apiClient: IntegrationsClient;
  organizationId: string;
  timeZone?: string;
}

const FALLBACK = "No se pudo completar la solicitud.";
const failureText = (reason: unknown) => (reason instanceof Error && reason.message ? reason.message : FALLBACK);

type Pending = { action: "rotate" | "delete" | "test"; endpoint: WebhookEndpoint } | { action: "revoke"; token: IntegrationToken };

const CONFIRMATIONS: Record<Pending["action"], Confirmation> = {
  revoke: {
    title: "Revocar integración",
    text: "Las aplicaciones que utilicen este token dejarán de tener acceso inmediatamente.",
    submitLabel: "Revocar",
    danger: true,
  },
  rotate: {
    title: "Rotar secreto HMAC",
    text: "El secreto anterior será reemplazado inmediatamente. Copia el nuevo y actualiza tu receptor al terminar.",
    submitLabel: "Confirmar rotación",
    danger: true,
  },
  test: {
    title: "Enviar evento de prueba",
    text: "VESKAR enviará uno de los eventos seleccionados sólo a este endpoint usando la firma y los reintentos habituales. Es una señal de prueba para invalidar la caché; su identificador de recurso es el de tu organización.",
    submitLabel: "Enviar prueba",
    danger: false,
  },
  delete: {
    title: "Eliminar webhook",
    text: "Se eliminarán este endpoint y su historial de entregas e intentos. Esta acción no se puede deshacer; puedes conservarlos dejando el endpoint desactivado.",
    submitLabel: "Eliminar definitivamente",
    danger: true,
  },
};

const NEW_WEBHOOK: WebhookForm = { endpointId: null, name: "", url: "", events: [...EVENT_TYPES] };

export function IntegrationsScreen({ apiClient, organizationId, timeZone }: IntegrationsScreenProps) {
  const guard = useActionGuard();
  const [tokens, setTokens] = useState<IntegrationToken[]>([]);
  const [endpoints, setEndpoints] = useState<WebhookEndpoint[]>([]);
  const [loading, setLoading] = useState(true);
  const [error, setError] = useState<string | null>(null);
  const [notice, setNotice] = useState<string | null>(null);
  const [formError, setFormError] = useState<string | null>(null);
  const [tokenForm, setTokenForm] = useState<TokenForm | null>(null);
  const [webhookForm, setWebhookForm] = useState<WebhookForm | null>(null);
  const [shown, setShown] = useState<OneTimeValue | null>(null);
  const [copyMessage, setCopyMessage] = useState<string | null>(null);
  const [pending, setPending] = useState<Pending | null>(null);
  const [logEndpoint, setLogEndpoint] = useState<WebhookEndpoint | null>(null);
  const [deliveries, setDeliveries] = useState<WebhookDelivery[] | null>(null);
  const [openDelivery, setOpenDelivery] = useState<string | null>(null);
  const [attempts, setAttempts] = useState<WebhookAttempt[] | null>(null);
  const [logError, setLogError] = useState<string | null>(null);

  const reload = useCallback(async () => {
    try {
      const [tokenReply, endpointReply] = await Promise.all([
        apiClient.listIntegrationTokens(organizationId),
        apiClient.listWebhookEndpoints(organizationId),
      ]);
      setTokens(readTokens(tokenReply));
      setEndpoints(readEndpoints(endpointReply));
      setError(null);
    } catch (reason) {
      setError(failureText(reason));
    } finally {
      setLoading(false);
    }
  }, [apiClient, organizationId]);

  useEffect(() => {
    void reload();
  }, [reload]);

  // Runs one write; a failure shows in the error line and in the open form; success reloads the lists.
  const act = async (write: () => Promise<void>): Promise<boolean> => {
    const done = await guard.run(async () => {
      try {
        await write();
        setFormError(null);
        return true;
      } catch (reason) {
        const message = failureText(reason);
        setError(message);
        setFormError(message);
        return false;
      }
    });
    if (done) await reload();
    return done === true;
  };

  const openTokenForm = (form: TokenForm) => {
    setTokenForm(form);
    setFormError(null);
    setError(null);
  };

  const submitToken = async () => {
    if (!tokenForm) return;
    const problem = tokenFormProblem(tokenForm.kind, tokenForm.scopes, tokenForm.label);
    if (problem) {
      setFormError(problem);
      return;
    }
    const form = tokenForm;
    await act(async () => {
      const reply = await apiClient.createIntegrationToken(organizationId, {
        label: form.label.trim(),
        scopes: scopesToSend(form.kind, form.scopes),
      });
      setTokenForm(null);
      setCopyMessage(null);
      setShown({
        kind: "token",
        value: oneTimeValueOf(reply, "token"),
        quickSetup: form.quickSetup,
        replacement: form.replacement,
        rotated: false,
      });
    });
  };

  const submitWebhook = async () => {
    if (!webhookForm) return;
    const problem = webhookFormProblem(webhookForm.name, webhookForm.url, webhookForm.events);
    if (problem) {
      setFormError(problem);
      return;
    }
    const form = webhookForm;
    const body = { label: form.name.trim(), url: form.url.trim(), eventTypes: form.events };
    await act(async () => {
      if (form.endpointId) {
        await apiClient.updateWebhookEndpoint(organizationId, form.endpointId, body);
        setNotice("Webhook actualizado.");
      } else {
        const reply = await apiClient.createWebhookEndpoint(organizationId, body);
        setCopyMessage(null);
        setShown({ kind: "webhook", value: oneTimeValueOf(reply, "secret"), quickSetup: false, replacement: false, rotated: false });
      }
      setWebhookForm(null);
    });
  };

  const closeShown = () => {
    const next = closeOneTime(shown);
    setShown(next.shown);
    setCopyMessage(null);
    if (next.openWebhookForm) {
      setFormError(null);
      setWebhookForm({ ...NEW_WEBHOOK, name: "Sincronizar mi página web" });
    }
  };

  const copyShown = async () => {
    if (!shown) return;
    setCopyMessage(
      (await copyText(shown.value)) ? "Se copió al portapapeles." : "No se pudo copiar. Selecciona el valor y cópialo manualmente.",
    );
  };

  const copyBaseUrl = async () => {
    if (!apiClient.apiBaseUrl) return;
    if (await copyText(apiClient.apiBaseUrl)) setNotice("API Base URL copiada.");
    else setError("No se pudo copiar la dirección. Selecciónala y cópiala manualmente.");
  };

  const toggleEnabled = (endpoint: WebhookEndpoint) =>
    void act(async () => {
      await apiClient.setWebhookEnabled(organizationId, endpoint.id, !endpoint.enabled);
      setNotice(endpoint.enabled ? "Webhook desactivado." : "Webhook activado.");
    });

  const loadLog = async (endpoint: WebhookEndpoint) => {
    try {
      setDeliveries(readDeliveries(await apiClient.listWebhookDeliveries(organizationId, endpoint.id)));
      setLogError(null);
    } catch (reason) {
      setLogError(failureText(reason));
    }
  };

  const openLog = (endpoint: WebhookEndpoint) => {
    setLogEndpoint(endpoint);
    setFormError(null);
    setDeliveries(null);
    setOpenDelivery(null);
    setAttempts(null);
    void loadLog(endpoint);
  };

  const showAttempts = async (deliveryId: string) => {
    try {
      setAttempts(readAttempts(await apiClient.listWebhookAttempts(organizationId, deliveryId)));
      setOpenDelivery(deliveryId);
      setLogError(null);
    } catch (reason) {
      setLogError(failureText(reason));
    }
  };

  const retry = async (deliveryId: string) => {
    const done = await act(async () => {
      await apiClient.retryWebhookDelivery(organizationId, deliveryId);
      setNotice("Entrega puesta en cola de nuevo.");
    });
    if (done && logEndpoint) {
      setOpenDelivery(null);
      setAttempts(null);
      await loadLog(logEndpoint);
    }
  };

  const confirm = async () => {
    if (!pending) return;
    const p = pending;
    await act(async () => {
      if (p.action === "revoke") {
        await apiClient.revokeIntegrationToken(organizationId, p.token.id);
        setNotice("Integración revocada.");
      } else if (p.action === "rotate") {
        const reply = await apiClient.rotateWebhookSecret(organizationId, p.endpoint.id);
        setCopyMessage(null);
        setShown({ kind: "webhook", value: oneTimeValueOf(reply, "secret"), quickSetup: false, replacement: false, rotated: true });
      } else if (p.action === "test") {
        await apiClient.sendWebhookTestEvent(organizationId, p.endpoint.id);
        setNotice("Evento de prueba puesto en cola. Consulta Ver detalles para comprobar la entrega.");
      } else {
        await apiClient.deleteWebhookEndpoint(organizationId, p.endpoint.id);
        if (logEndpoint?.id === p.endpoint.id) setLogEndpoint(null);
        setNotice("Webhook eliminado.");
      }
      setPending(null);
    });
  };

  if (loading)
    return (
      <p className="vk-integrations__loading" role="status">
        <Spinner size="sm" /> Cargando integraciones…
      </p>
    );

  const busy = guard.busy;
  return (
    <section className="vk-integrations" aria-label="Integraciones">
      <header className="vk-integrations__header">
        <div>
          <h2 className="vk-integrations__title">Integraciones</h2>
          <p className="vk-integrations__hint">Conecta tu página web, un asistente de IA u otro sistema con los datos de tu negocio.</p>
        </div>
        <Button
          disabled={busy}
          onClick={() =>
            openTokenForm({ kind: "web", label: "Mi página web", scopes: ["catalog.read"], quickSetup: true, replacement: false })
          }
        >
          Conectar página web
        </Button>
      </header>
      {error ? <ErrorLine message={error} onDismiss={() => setError(null)} /> : null}
      {notice ? (
        <p className="vk-integrations__notice" role="status">
          {notice}{" "}
          <Button size="sm" variant="ghost" onClick={() => setNotice(null)}>
            Cerrar
          </Button>
        </p>
      ) : null}

      <Card title="API Base URL" description="Dirección de la API de este entorno. No es una credencial ni un token.">
        {apiClient.apiBaseUrl ? (
          <div className="vk-integrations__row">
            <code className="vk-integrations__code">{apiClient.apiBaseUrl}</code>
            <Button size="sm" variant="secondary" onClick={() => void copyBaseUrl()}>
              Copiar API Base URL
            </Button>
          </div>
        ) : (
          <p>La dirección de este entorno no está disponible.</p>
        )}
      </Card>

      <Card
        title="Aplicaciones conectadas"
        actions={
          <Button
            size="sm"
            disabled={busy}
            onClick={() => openTokenForm({ kind: "web", label: "", scopes: ["catalog.read"], quickSetup: false, replacement: false })}
          >
            + Nueva integración
          </Button>
        }
      >
        {tokens.length === 0 ? <p>Todavía no hay aplicaciones conectadas.</p> : null}
        <ul className="vk-integrations__list" aria-label="Tokens de integración">
          {tokens.map((token) => (
            <li key={token.id} className="vk-integrations__item" aria-label={token.label}>
              <div className="vk-integrations__item-head">
                <strong>{token.label}</strong>
                <Badge tone={token.revokedAt ? "neutral" : "success"}>{token.revokedAt ? "Revocada" : "Activa"}</Badge>
              </div>
              <p className="vk-integrations__hint">Permisos: {token.scopes.map(scopeLabel).join(", ")}</p>
              <details className="vk-integrations__details">
                <summary>Administrar</summary>
                <p>Creada: {formatStamp(token.createdAt, timeZone)}</p>
                <p>Último uso: {formatStamp(token.lastUsedAt, timeZone)}</p>
                {token.revokedAt ? <p>Revocada: {formatStamp(token.revokedAt, timeZone)}</p> : null}
              </details>
              {token.revokedAt ? null : (
                <div className="vk-integrations__actions">
                  <Button
                    size="sm"
                    variant="secondary"
                    disabled={busy}
                    onClick={() =>
                      openTokenForm({
                        kind: kindFromScopes(token.scopes),
                        label: replacementLabel(token.label),
                        scopes: [...token.scopes],
                        quickSetup: false,
                        replacement: true,
                      })
                    }
                  >
                    Crear reemplazo
                  </Button>
                  <Button size="sm" variant="danger" disabled={busy} onClick={() => setPending({ action: "revoke", token })}>
                    Revocar
                  </Button>
                </div>
              )}
            </li>
          ))}
        </ul>
      </Card>

      <Card
        title="Webhooks"
        actions={
          <Button
            size="sm"
            disabled={busy}
            onClick={() => {
              setFormError(null);
              setWebhookForm({ ...NEW_WEBHOOK });
            }}
          >
            + Nuevo webhook
          </Button>
        }
      >
        {endpoints.length === 0 ? <p>Todavía no hay webhooks.</p> : null}
        <ul className="vk-integrations__list" aria-label="Webhooks">
          {endpoints.map((endpoint) => (
            <li key={endpoint.id} className="vk-integrations__item" aria-label={endpointName(endpoint)}>
              <div className="vk-integrations__item-head">
                <strong>{endpointName(endpoint)}</strong>
                <Badge tone={endpoint.enabled ? "success" : "neutral"}>{endpoint.enabled ? "Activo" : "Desactivado"}</Badge>
              </div>
              <p className="vk-integrations__code">{endpoint.url}</p>
              <p className="vk-integrations__hint">Eventos: {endpointEvents(endpoint).map(eventLabel).join(", ")}</p>
              <p className="vk-integrations__hint">
                Última entrega correcta: {formatStamp(endpoint.lastSuccessAt, timeZone)} · Último intento:{" "}
                {formatStamp(endpoint.lastAttemptAt, timeZone)}
              </p>
              <p className="vk-integrations__hint">
                Último error: {endpoint.lastError || "Ninguno"} · Intentos pendientes: {endpoint.pendingCount}
              </p>
              <div className="vk-integrations__actions">
                <Button size="sm" variant="ghost" onClick={() => openLog(endpoint)}>
                  Ver detalles
                </Button>
                <Button
                  size="sm"
                  variant="secondary"
                  disabled={busy}
                  onClick={() => {
                    setFormError(null);
                    setWebhookForm({
                      endpointId: endpoint.id,
                      name: endpointName(endpoint),
                      url: endpoint.url,
                      events: endpointEvents(endpoint),
                    });
                  }}
                >
                  Cambiar
                </Button>
                <Button size="sm" variant="secondary" disabled={busy} onClick={() => toggleEnabled(endpoint)}>
                  {endpoint.enabled ? "Desactivar" : "Activar"}
                </Button>
                <Button size="sm" variant="secondary" disabled={busy} onClick={() => setPending({ action: "rotate", endpoint })}>
                  Rotar secreto
                </Button>
                <Button
                  size="sm"
                  variant="secondary"
                  disabled={busy || !endpoint.enabled}
                  onClick={() => setPending({ action: "test", endpoint })}
                >
                  Enviar evento de prueba
                </Button>
                {endpoint.enabled ? null : (
                  <Button size="sm" variant="danger" disabled={busy} onClick={() => setPending({ action: "delete", endpoint })}>
                    Eliminar
                  </Button>
                )}
              </div>
            </li>
          ))}
        </ul>
      </Card>

      {tokenForm ? (
        <TokenFormDialog
          form={tokenForm}
          onChange={setTokenForm}
          onSubmit={() => void submitToken()}
          onCancel={() => setTokenForm(null)}
          busy={busy}
          error={formError}
        />
      ) : null}
      {webhookForm ? (
        <WebhookFormDialog
          form={webhookForm}
          onChange={setWebhookForm}
          onSubmit={() => void submitWebhook()}
          onCancel={() => setWebhookForm(null)}
          busy={busy}
          error={formError}
        />
      ) : null}
      {shown ? <OneTimeValueDialog shown={shown} copyMessage={copyMessage} onCopy={() => void copyShown()} onClose={closeShown} /> : null}
      {pending ? (
        <ConfirmDialog
          confirmation={CONFIRMATIONS[pending.action]}
          onSubmit={() => void confirm()}
          onCancel={() => setPending(null)}
          busy={busy}
          error={formError}
        />
      ) : null}
      {logEndpoint ? (
        <DeliveriesDialog
          name={endpointName(logEndpoint)}
          deliveries={deliveries}
          openDeliveryId={openDelivery}
          attempts={attempts}
          busy={busy}
          error={logError ?? formError}
          timeZone={timeZone}
          onShowAttempts={(id) => void showAttempts(id)}
          onRetry={(id) => void retry(id)}
          onClose={() => setLogEndpoint(null)}
        />
      ) : null}
    </section>
  );
}
