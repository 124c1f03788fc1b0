// "Negocio": the organization's business type, features, words and logo.
// Edits stay on screen until "Guardar configuración"; the save goes through
// the workspace so the shell picks up the new profile at once.
import { ImagePlus, RotateCcw, Save, Trash2 } from "lucide-react";
import { useReducer, useRef, type ChangeEvent } from "react";
import { errorText } from "../../core/actions/errorText";
import { useActionGuard } from "../../core/actions/useActionGuard";
import { acceptAttribute, pickedFileProblem, type FileRule } from "../../core/files/fileTransfer";
import type { ApiClient } from "../../core/api";
import { isRefusedInput } from "../../core/records/common";
import type { BusinessProfile, BusinessProfileInput } from "../../core/records/businessProfile";
import { AlertLine, Button, Card, Field, Select } from "../../kit";
import { currentPreset, displayFeature, editorFromProfile, profileEditorReducer, profileSaveInput, TERM_FIELDS } from "./businessProfile";

export interface BusinessProfileEditorProps {
  apiClient: Pick<ApiClient, "uploadOrganizationLogo">;
  organizationId: string;
  profile: BusinessProfile;
  /** With `business_profile.manage`; otherwise every control is disabled. */
  canManage: boolean;
  saveBusinessProfile: (input: BusinessProfileInput) => Promise<BusinessProfile>;
}

// Logos are small images; anything else is refused before it is sent.
const LOGO_FILE: FileRule = {
  extensions: [".png", ".jpg", ".jpeg", ".webp", ".svg"],
  mimeTypes: ["image/png", "image/jpeg", "image/webp", "image/svg+xml"],
  maxBytes: 5 * 1024 * 1024,
};

function uploadedUrl(reply: unknown): string | null {
  if (typeof reply === "object" && reply !== null && "url" in reply && typeof reply.url === "string") return reply.url;
  return null;
}

export function BusinessProfileEditor({ apiClient, organizationId, profile, canManage, saveBusinessProfile }: BusinessProfileEditorProps) {
  const [state, dispatch] = useReducer(profileEditorReducer, profile, editorFromProfile);
  const fileInput = useRef<HTMLInputElement>(null);
  // Uploading the logo and saving never overlap.
  const guard = useActionGuard();
  const preset = currentPreset(profile.presets, state.profileKey);
  const features = profile.featureRegistry.map(displayFeature);
  const upcoming = features.filter((feature) => !feature.implemented);
  const locked = !canManage || state.saving || guard.busy;

  const chooseType = (key: string) => {
    const next = profile.presets.find((candidate) => candidate.key === key);
    if (next) dispatch({ type: "businessType", preset: next });
  };

  const uploadLogo = (event: ChangeEvent<HTMLInputElement>) => {
    const file = event.target.files?.[0];
    event.target.value = "";
    if (!file) return;
    const problem = pickedFileProblem(file, LOGO_FILE);
    if (problem) {
      dispatch({ type: "logoFailed", message: problem });
      return;
    }
    void guard.run(async () => {
      try {
        const url = uploadedUrl(await apiClient.uploadOrganizationLogo(organizationId, file));
        if (url === null) throw new Error("La respuesta no incluyó la dirección del logo.");
        dispatch({ type: "logoUploaded", url });
      } catch (error) {
        dispatch({ type: "logoFailed", message: errorText(error, "Intenta de nuevo.") });
      }
    });
  };

  const save = () => {
    if (!canManage) return;
    void guard.run(async () => {
      dispatch({ type: "saving" });
      try {
        const saved = await saveBusinessProfile(profileSaveInput(state));
        dispatch({ type: "saved", profile: saved });
      } catch (error) {
        const detail = isRefusedInput(error) ? error.issues.map((issue) => issue.message).join(" ") : undefined;
        dispatch({ type: "saveFailed", detail });
      }
    });
  };

  return (
    <div className="vk-settings-panel vk-profile-editor">
      <header className="vk-heading-block">
        <p className="vk-heading-block__eyebrow">Configuración</p>
        <h2 className="vk-heading-block__title">Negocio</h2>
        <p className="vk-heading-block__text">Adapta tu información y funciones principales.</p>
      </header>

      <Card title="Datos del negocio" headingLevel={3}>
        <div className="vk-profile-editor__business">
          <div className="vk-logo-field">
            <span className="vk-field__label">Logo de la Empresa</span>
            <div className="vk-logo-field__row">
              <div className="vk-logo-field__preview" aria-hidden={state.logoUrl ? undefined : true}>
                {state.logoUrl ? <img src={state.logoUrl} alt="Logo actual" /> : <ImagePlus aria-hidden="true" focusable="false" />}
              </div>
              <div className="vk-logo-field__actions">
                <input
                  ref={fileInput}
                  type="file"
                  accept={acceptAttribute(LOGO_FILE)}
                  className="vk-visually-hidden"
                  tabIndex={-1}
                  aria-hidden="true"
                  onChange={uploadLogo}
                />
                <Button size="sm" icon={<ImagePlus />} disabled={locked} onClick={() => fileInput.current?.click()}>
                  Subir logo
                </Button>
                {state.logoUrl ? (
                  <Button size="sm" variant="ghost" icon={<Trash2 />} disabled={locked} onClick={() => dispatch({ type: "removeLogo" })}>
                    Quitar logo
                  </Button>
                ) : null}
              </div>
            </div>
            {state.logoAlert ? <AlertLine tone={state.logoAlert.tone}>{state.logoAlert.text}</AlertLine> : null}
          </div>
          <div className="vk-profile-editor__type">
            <Select
              label="Giro del negocio"
              options={profile.presets.map((candidate) => ({ value: candidate.key, label: candidate.label }))}
              value={preset?.key ?? state.profileKey}
              disabled={locked}
              onChange={(event) => chooseType(event.target.value)}
            />
            {preset ? <p className="vk-profile-editor__preset">{preset.description}</p> : null}
            <p className="vk-hint-text">
              Al cambiar el giro se actualizan las recomendaciones. Tus datos y los cambios que hiciste en las funciones se conservan.
            </p>
          </div>
        </div>
      </Card>

      <Card title="Funciones de VESKAR" description="Activa o desactiva las funciones que necesita tu negocio." headingLevel={3}>
        <ul className="vk-feature-list">
          {features
            .filter((feature) => feature.implemented)
            .map((feature) => (
              <li key={feature.key}>
                <label className="vk-check">
                  <input
                    type="checkbox"
                    checked={state.enabled.includes(feature.key)}
                    disabled={locked}
                    onChange={() => dispatch({ type: "toggle", featureKey: feature.key })}
                  />
                  <span className="vk-check__text">
                    <span className="vk-check__label">{feature.label}</span>
                    <span className="vk-check__description">{feature.description}</span>
                  </span>
                </label>
              </li>
            ))}
        </ul>
      </Card>

      <details className="vk-disclosure vk-disclosure--card">
        <summary>Opciones avanzadas</summary>
        <div className="vk-disclosure__body">
          <h3 className="vk-section-title">Terminología</h3>
          <p className="vk-hint-text">Personaliza términos específicos si es necesario.</p>
          <div className="vk-term-grid">
            {TERM_FIELDS.map((field) => (
              <Field
                key={field.key}
                label={field.label}
                value={state.terminology[field.key]}
                disabled={locked}
                maxLength={40}
                onChange={(event) => dispatch({ type: "word", key: field.key, value: event.target.value })}
              />
            ))}
          </div>
          {upcoming.length > 0 ? (
            <>
              <h3 className="vk-section-title">Próximas funciones</h3>
              <p className="vk-hint-text">{upcoming.map((feature) => feature.label).join(" · ")}</p>
            </>
          ) : null}
        </div>
      </details>

      {state.status ? <AlertLine tone={state.status.tone}>{state.status.text}</AlertLine> : null}

      <footer className="vk-settings-footer">
        {canManage ? (
          <>
            <Button
              variant="ghost"
              icon={<RotateCcw />}
              disabled={state.saving}
              onClick={() => preset && dispatch({ type: "reset", preset })}
            >
              Restablecer opciones recomendadas
            </Button>
            <Button variant="primary" icon={<Save />} busy={state.saving} onClick={save}>
              {state.saving ? "Guardando…" : "Guardar configuración"}
            </Button>
          </>
        ) : (
          <p className="vk-hint-text">Tu rol permite consultar esta configuración, no modificarla.</p>
        )}
      </footer>
    </div>
  );
}
