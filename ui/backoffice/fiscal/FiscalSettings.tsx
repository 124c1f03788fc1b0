// Settings → "Facturación": the issuer's fiscal data, the connection to the
// stamping service and whether invoicing is on.
import { useEffect, useState } from "react";
import { errorText } from "../../core/actions/errorText";
import { useActionGuard } from "../../core/actions/useActionGuard";
import type { ShellApiClient } from "../../core/modules/contract";
import { parseFiscalConfiguration, type FiscalConfiguration } from "../../core/records/fiscal";
import { AlertLine, Button, Card, Field, Select } from "../../kit";
import { configurationForm, configurationInput, credentialsText, type ConfigurationForm } from "./fiscalForms";
import "./fiscal.css";

export interface FiscalSettingsProps {
  apiClient: Pick<ShellApiClient, "getFiscalConfiguration" | "saveFiscalConfiguration">;
  organizationId: string;
  canManage: boolean;
}

type Loaded = { state: "loading" } | { state: "failed" } | { state: "ready"; config: FiscalConfiguration | null };

const ENVIRONMENTS = [
  { value: "sandbox", label: "Pruebas" },
  { value: "production", label: "Producción" },
];
const PROVIDERS = [
  { value: "fake", label: "Simulador de pruebas" },
  { value: "sw", label: "SW Sapien" },
];

export function FiscalSettings({ apiClient, organizationId, canManage }: FiscalSettingsProps) {
  const [loaded, setLoaded] = useState<Loaded>({ state: "loading" });
  const [form, setForm] = useState<ConfigurationForm>(configurationForm(null));
  const [message, setMessage] = useState<{ tone: "success" | "danger"; text: string } | null>(null);
  const guard = useActionGuard();

  useEffect(() => {
    let live = true;
    apiClient
      .getFiscalConfiguration(organizationId)
      .then((reply) => {
        if (!live) return;
        const config = parseFiscalConfiguration(reply);
        setLoaded({ state: "ready", config });
        setForm(configurationForm(config));
      })
      .catch(() => {
        if (live) setLoaded({ state: "failed" });
      });
    return () => {
      live = false;
    };
  }, [apiClient, organizationId]);

  const set = (patch: Partial<ConfigurationForm>) => setForm((current) => ({ ...current, ...patch }));
  const save = () =>
    guard.run(async () => {
      setMessage(null);
      try {
        const saved = parseFiscalConfiguration(await apiClient.saveFiscalConfiguration(organizationId, configurationInput(form)));
        setLoaded({ state: "ready", config: saved });
        if (saved) setForm(configurationForm(saved));
        setMessage({ tone: "success", text: "Configuración fiscal guardada." });
      } catch (reason) {
        setMessage({ tone: "danger", text: errorText(reason, "No fue posible guardar la configuración fiscal.") });
      }
    });

  if (loaded.state === "loading") return <p className="vk-hint-text">Cargando Facturación…</p>;
  if (loaded.state === "failed") return <AlertLine tone="danger">No fue posible cargar la configuración fiscal.</AlertLine>;
  const locked = !canManage || guard.busy;

  return (
    <div className="vk-fiscal-settings">
      <Card title="Facturación" description="Configura tus datos fiscales y el servicio que emitirá los comprobantes." headingLevel={3}>
        <form
          className="vk-fiscal-form"
          noValidate
          onSubmit={(event) => {
            event.preventDefault();
            if (canManage) void save();
          }}
        >
          <Field
            label="RFC emisor"
            maxLength={13}
            disabled={locked}
            value={form.rfc}
            onChange={(e) => set({ rfc: e.target.value.toUpperCase() })}
          />
          <Field
            label="Razón social"
            maxLength={254}
            disabled={locked}
            value={form.legalName}
            onChange={(e) => set({ legalName: e.target.value.toUpperCase() })}
          />
          <Field
            label="Régimen fiscal"
            maxLength={3}
            inputMode="numeric"
            disabled={locked}
            value={form.taxRegimeCode}
            onChange={(e) => set({ taxRegimeCode: e.target.value })}
          />
          <Field
            label="Código postal fiscal"
            maxLength={5}
            inputMode="numeric"
            disabled={locked}
            value={form.fiscalPostalCode}
            onChange={(e) => set({ fiscalPostalCode: e.target.value })}
          />
          <details className="vk-disclosure vk-fiscal-form__wide">
            <summary>Opciones de conexión fiscal</summary>
            <div className="vk-disclosure__body vk-fiscal-form">
              <Select
                label="Modo de facturación"
                options={ENVIRONMENTS}
                disabled={locked}
                value={form.environment}
                onChange={(e) => set({ environment: e.target.value === "production" ? "production" : "sandbox" })}
              />
              <Select
                label="Proveedor de facturación"
                options={PROVIDERS}
                disabled={locked}
                value={form.provider}
                onChange={(e) => set({ provider: e.target.value === "sw" ? "sw" : "fake" })}
              />
              <Field
                label="Carpeta de comprobantes"
                maxLength={500}
                disabled={locked}
                value={form.xmlStoragePrefix}
                onChange={(e) => set({ xmlStoragePrefix: e.target.value })}
              />
            </div>
          </details>
          <label className="vk-check vk-fiscal-form__wide">
            <input type="checkbox" checked={form.enabled} disabled={locked} onChange={(e) => set({ enabled: e.target.checked })} />
            <span className="vk-check__text">
              <span className="vk-check__label">Facturación habilitada</span>
            </span>
          </label>
          {message ? (
            <AlertLine className="vk-fiscal-form__wide" tone={message.tone} onDismiss={() => setMessage(null)} dismissLabel="Cerrar">
              {message.text}
            </AlertLine>
          ) : null}
          {canManage ? (
            <div className="vk-fiscal-form__wide vk-fiscal-form__actions">
              <Button variant="primary" type="submit" busy={guard.busy}>
                {guard.busy ? "Guardando…" : "Guardar"}
              </Button>
            </div>
          ) : null}
        </form>
      </Card>
      <Card title="Certificados de facturación" headingLevel={3}>
        <p>{credentialsText(loaded.config)}</p>
        <p className="vk-hint-text">Solicita al administrador la configuración de los certificados para emitir facturas.</p>
      </Card>
    </div>
  );
}
