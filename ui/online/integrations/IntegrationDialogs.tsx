// The tab's dialogs: the token form, the webhook form, the one-time value, the confirmations and
// the delivery log. Each shows the screen's error and cannot be dismissed while its write runs.
import { useRef } from "react";
import { AlertLine, Button, Dialog, Field, FormDialog } from "../../kit";
import {
  attemptText,
  deliveryEventText,
  deliveryStatusText,
  eventLabel,
  EVENT_TYPES,
  eventsCountText,
  formatStamp,
  LABEL_MAX,
  SCOPES,
  scopeLabel,
  URL_MAX,
  type TokenKind,
  type WebhookAttempt,
  type WebhookDelivery,
} from "./integrationRules";
import { oneTimeExtraLines, oneTimeText, oneTimeTitle, type OneTimeValue } from "./oneTimeValue";

interface ActionState {
  busy: boolean;
  error: string | null;
  onCancel: () => void;
}

function Check({ label, checked, onChange }: { label: string; checked: boolean; onChange: (checked: boolean) => void }) {
  return (
    <label className="vk-integrations__check">
      <input type="checkbox" checked={checked} onChange={(event) => onChange(event.target.checked)} />
      <span>{label}</span>
    </label>
  );
}

export interface TokenForm {
  kind: TokenKind;
  label: string;
  scopes: string[];
  quickSetup: boolean;
  replacement: boolean;
}

const KIND_TEXT: Record<TokenKind, string> = { web: "Página web", ai: "Asistente de IA", other: "Otro sistema" };

export function TokenFormDialog({
  form,
  onChange,
  onSubmit,
  ...action
}: ActionState & { form: TokenForm; onChange: (form: TokenForm) => void; onSubmit: () => void }) {
  const toggle = (scope: string, on: boolean) =>
    onChange({ ...form, scopes: on ? [...form.scopes.filter((s) => s !== scope), scope] : form.scopes.filter((s) => s !== scope) });
  return (
    <FormDialog
      {...action}
      formClassName="vk-integrations-form"
      title={form.replacement ? "Crear reemplazo" : "Nueva integración"}
      submitLabel="Crear token"
      onSubmit={onSubmit}
    >
      <Field
        label="Nombre de la integración"
        required
        maxLength={LABEL_MAX}
        value={form.label}
        onChange={(event) => onChange({ ...form, label: event.target.value })}
      />
      <fieldset className="vk-integrations-form__group">
        <legend>Tipo de integración</legend>
        {(Object.keys(KIND_TEXT) as TokenKind[]).map((kind) => (
          <label key={kind} className="vk-integrations__check">
            <input type="radio" name="token-kind" checked={form.kind === kind} onChange={() => onChange({ ...form, kind })} />
            <span>{KIND_TEXT[kind]}</span>
          </label>
        ))}
      </fieldset>
      {form.kind === "web" ? <p className="vk-integrations__hint">Permiso: Leer catálogo.</p> : null}
      {form.kind === "ai" ? <p className="vk-integrations__hint">Permiso: Usar con IA.</p> : null}
      {form.kind === "other" ? (
        <fieldset className="vk-integrations-form__group">
          <legend>Opciones avanzadas</legend>
          {SCOPES.map((scope) => (
            <Check
              key={scope}
              label={`${scopeLabel(scope)} (${scope})`}
              checked={form.scopes.includes(scope)}
              onChange={(on) => toggle(scope, on)}
            />
          ))}
        </fieldset>
      ) : null}
    </FormDialog>
  );
}

export interface WebhookForm {
  endpointId: string | null;
  name: string;
  url: string;
  events: string[];
}

export function WebhookFormDialog({
  form,
  onChange,
  onSubmit,
  ...action
}: ActionState & { form: WebhookForm; onChange: (form: WebhookForm) => void; onSubmit: () => void }) {
  const toggle = (type: string, on: boolean) =>
    onChange({ ...form, events: EVENT_TYPES.filter((t) => (t === type ? on : form.events.includes(t))) });
  const allTicked = form.events.length === EVENT_TYPES.length;
  return (
    <FormDialog
      {...action}
      formClassName="vk-integrations-form"
      title={form.endpointId ? "Cambiar webhook" : "Nuevo webhook"}
      submitLabel={form.endpointId ? "Guardar cambios" : "Crear webhook"}
      submitDisabled={form.events.length === 0}
      onSubmit={onSubmit}
    >
      <Field
        label="Nombre"
        required
        maxLength={LABEL_MAX}
        value={form.name}
        onChange={(event) => onChange({ ...form, name: event.target.value })}
      />
      <Field
        label="URL HTTPS"
        type="url"
        required
        maxLength={URL_MAX}
        placeholder="https://mi-tienda.mx/webhooks/veskar"
        value={form.url}
        onChange={(event) => onChange({ ...form, url: event.target.value })}
      />
      {form.endpointId ? (
        <p className="vk-integrations__hint">
          Si cambias la dirección, el destino nuevo debe tener el secreto que copiaste al crear este webhook.
        </p>
      ) : null}
      <fieldset className="vk-integrations-form__group">
        <legend>Eventos</legend>
        <Check label="Seleccionar todos" checked={allTicked} onChange={(on) => onChange({ ...form, events: on ? [...EVENT_TYPES] : [] })} />
        {EVENT_TYPES.map((type) => (
          <Check key={type} label={eventLabel(type)} checked={form.events.includes(type)} onChange={(on) => toggle(type, on)} />
        ))}
        <p className="vk-integrations__hint" aria-live="polite">
          {eventsCountText(form.events.length)}
        </p>
      </fieldset>
    </FormDialog>
  );
}

export function OneTimeValueDialog({
  shown,
  copyMessage,
  onCopy,
  onClose,
}: {
  shown: OneTimeValue;
  copyMessage: string | null;
  onCopy: () => void;
  onClose: () => void;
}) {
  const field = useRef<HTMLInputElement>(null);
  return (
    <Dialog
      open
      onOpenChange={(open) => (open ? undefined : onClose())}
      title={oneTimeTitle(shown)}
      description={oneTimeText(shown)}
      initialFocus={field}
      footer={
        <>
          <Button variant="secondary" onClick={onCopy}>
            Copiar
          </Button>
          <Button onClick={onClose}>Listo</Button>
        </>
      }
    >
      <Field
        ref={field}
        label={shown.kind === "token" ? "Token" : "Secreto"}
        readOnly
        value={shown.value}
        controlClassName="vk-integrations__secret"
        onFocus={(event) => event.currentTarget.select()}
      />
      {copyMessage ? <p role="status">{copyMessage}</p> : null}
      {oneTimeExtraLines(shown).map((line) => (
        <p key={line} className="vk-integrations__hint">
          {line}
        </p>
      ))}
    </Dialog>
  );
}

export interface Confirmation {
  title: string;
  text: string;
  submitLabel: string;
  danger: boolean;
}

export function ConfirmDialog({ confirmation, onSubmit, ...action }: ActionState & { confirmation: Confirmation; onSubmit: () => void }) {
  return (
    <FormDialog
      {...action}
      title={confirmation.title}
      description={confirmation.text}
      submitLabel={confirmation.submitLabel}
      submitVariant={confirmation.danger ? "danger" : "primary"}
      onSubmit={onSubmit}
    >
      {null}
    </FormDialog>
  );
}

export function DeliveriesDialog({
  name,
  deliveries,
  openDeliveryId,
  attempts,
  busy,
  error,
  timeZone,
  onShowAttempts,
  onRetry,
  onClose,
}: {
  name: string;
  deliveries: WebhookDelivery[] | null;
  openDeliveryId: string | null;
  attempts: WebhookAttempt[] | null;
  busy: boolean;
  error: string | null;
  timeZone?: string;
  onShowAttempts: (deliveryId: string) => void;
  onRetry: (deliveryId: string) => void;
  onClose: () => void;
}) {
  return (
    <Dialog open size="lg" onOpenChange={(open) => (open ? undefined : onClose())} title={`Entregas de ${name}`}>
      {error ? <AlertLine tone="danger">{error}</AlertLine> : null}
      {deliveries === null ? <p role="status">Cargando entregas…</p> : null}
      {deliveries !== null && deliveries.length === 0 ? <p>Todavía no hay entregas para este webhook.</p> : null}
      <ul className="vk-integrations__deliveries" aria-label="Entregas">
        {(deliveries ?? []).map((delivery) => (
          <li key={delivery.id} className="vk-integrations__delivery">
            <div className="vk-integrations__delivery-head">
              <strong>{deliveryStatusText(delivery.status)}</strong>
              <span>{deliveryEventText(delivery)}</span>
              <span>Intentos: {delivery.attempts}</span>
              <span>
                {delivery.status === "delivered"
                  ? formatStamp(delivery.deliveredAt, timeZone)
                  : formatStamp(delivery.nextAttemptAt, timeZone)}
              </span>
              <Button size="sm" variant="ghost" disabled={busy} onClick={() => onShowAttempts(delivery.id)}>
                Ver intentos
              </Button>
              {delivery.status === "failed" ? (
                <Button size="sm" variant="secondary" disabled={busy} onClick={() => onRetry(delivery.id)}>
                  Reintentar
                </Button>
              ) : null}
            </div>
            {openDeliveryId === delivery.id && attempts ? (
              <ul className="vk-integrations__attempts" aria-label="Intentos">
                {attempts.map((attempt) => (
                  <li key={attempt.id}>{attemptText(attempt, timeZone)}</li>
                ))}
              </ul>
            ) : null}
          </li>
        ))}
      </ul>
    </Dialog>
  );
}
