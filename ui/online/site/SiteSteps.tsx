// The five steps of the site editor, each a panel over the editor's state.
import type { Dispatch } from "react";
import { Button, Card, Field, Select } from "../../kit";
import { normalizeWebAddress } from "../../core/records/webAddress";
import { BORDER_RADII, BUTTON_STYLES, FAMILIES, FAMILY_SPECS, FONTS, SECTION_TEXTS, type SiteFamily } from "./model/catalog";
import { SiteTheme, type SiteBanner } from "./model/draft";
import { DESTINATION_KEYS, DESTINATION_LABELS, SOCIAL_LABELS, SOCIAL_NETWORKS } from "./model/links";
import { PRESETS, PRESET_SPECS, type Premium, type PresetId } from "./model/premium";
import { Check, ImagePick } from "./SiteControls";
import type { EditorAction, EditorState } from "./editor/editorState";
import type { SiteForm } from "./editor/siteForm";

interface StepProps {
  state: EditorState;
  dispatch: Dispatch<EditorAction>;
  readOnly: boolean;
}

export function TemplateStep({
  state,
  dispatch,
  readOnly,
  onPreviewFamily,
  onPreset,
}: StepProps & { onPreviewFamily: (family: SiteFamily) => void; onPreset: (preset: PresetId) => void }) {
  return (
    <>
      <Card title="Elige el estilo para tu negocio">
        <ul className="site-editor__choices">
          {FAMILIES.map((family) => {
            const spec = FAMILY_SPECS[family];
            const chosen = state.form.template === family;
            return (
              <li key={family} className={chosen ? "site-editor__choice site-editor__choice--chosen" : "site-editor__choice"}>
                <span className="site-editor__swatch" style={{ background: spec.colors.primaryColor }} aria-hidden />
                <strong>{spec.name}</strong> <span className="site-editor__tag">{spec.tag}</span>
                <p>{spec.description}</p>
                <p className="site-editor__hint">{spec.suits}</p>
                <div className="site-editor__row">
                  <Button
                    size="sm"
                    variant={chosen ? "primary" : "secondary"}
                    disabled={readOnly}
                    onClick={() => dispatch({ type: "APPLY_TEMPLATE", family })}
                    aria-label={`Usar ${spec.name}`}
                  >
                    {chosen ? "Elegido" : "Usar este estilo"}
                  </Button>
                  <Button
                    size="sm"
                    variant="ghost"
                    disabled={readOnly}
                    onClick={() => onPreviewFamily(family)}
                    aria-label={`Vista previa real de ${spec.name}`}
                  >
                    Vista previa real
                  </Button>
                </div>
              </li>
            );
          })}
        </ul>
      </Card>
      <Card title="Colección de diseño" description="Una tienda con personalidad propia">
        <div className="site-editor__row site-editor__row--wrap">
          {PRESETS.map((preset) => (
            <Button
              key={preset}
              size="sm"
              variant={state.form.premium?.preset === preset ? "primary" : "secondary"}
              disabled={readOnly}
              onClick={() => onPreset(preset)}
            >
              {PRESET_SPECS[preset].name}
            </Button>
          ))}
        </div>
      </Card>
    </>
  );
}

const COLOR_FIELDS: [keyof SiteForm & `${string}Color`, string][] = [
  ["primaryColor", "Color principal"],
  ["secondaryColor", "Color secundario"],
  ["backgroundColor", "Color de fondo"],
  ["textColor", "Color del texto"],
  ["accentColor", "Color de acento"],
];

const ADVANCED_COLORS: [keyof Premium & `${string}Color`, string][] = [
  ["surfaceColor", "Color de tarjetas"],
  ["mutedColor", "Color de textos secundarios"],
  ["buttonColor", "Color de botones"],
  ["buttonTextColor", "Color del texto de botones"],
];

/** The contrast refusal the draft would get on this member, shown while the owner picks. */
function contrastIssue(form: SiteForm, key: string): string | undefined {
  const { primaryColor, secondaryColor, backgroundColor, textColor, accentColor, fontFamily, borderRadius, buttonStyle } = form;
  const theme = { primaryColor, secondaryColor, backgroundColor, textColor, accentColor, fontFamily, borderRadius, buttonStyle };
  const result = SiteTheme.safeParse({ ...theme, premium: form.premium ?? {} });
  if (result.success) return undefined;
  return result.error.issues.find((issue) => issue.path.join(".") === `premium.${key}`)?.message;
}

export function BrandStep({
  state,
  dispatch,
  readOnly,
  onLogo,
  onRestorePreset,
}: StepProps & { onLogo: (file: File) => void; onRestorePreset: () => void }) {
  const { form } = state;
  // Designer edits replace theme values and mark the palette as the owner's own.
  const brand = (changes: Partial<SiteForm>) => dispatch({ type: "UPDATE_FORM", changes: { ...changes, palette: "custom" } });
  return (
    <Card title="Tu marca">
      <div className="site-editor__row">
        <ImagePick label="Logo de tu negocio" onFile={onLogo} disabled={readOnly} />
        {form.logoUrl && (
          <Button
            variant="ghost"
            size="sm"
            disabled={readOnly}
            onClick={() => dispatch({ type: "SET_MEDIA", kind: "logoUrl", key: null, url: "" })}
          >
            Quitar logo
          </Button>
        )}
      </div>
      <div className="site-editor__grid">
        {COLOR_FIELDS.map(([key, label]) => (
          <Field
            key={key}
            label={label}
            value={form[key]}
            disabled={readOnly}
            maxLength={7}
            onChange={(e) => brand({ [key]: e.target.value })}
          />
        ))}
        <Select
          label="Tipografía"
          value={form.fontFamily}
          disabled={readOnly}
          options={FONTS.map((f) => ({ value: f, label: f }))}
          onChange={(e) => brand({ fontFamily: e.target.value as SiteForm["fontFamily"] })}
        />
        <Select
          label="Esquinas"
          value={form.borderRadius}
          disabled={readOnly}
          options={BORDER_RADII.map((r) => ({
            value: r,
            label: { none: "Rectas", subtle: "Suaves", rounded: "Redondeadas", pill: "Píldora" }[r],
          }))}
          onChange={(e) => brand({ borderRadius: e.target.value as SiteForm["borderRadius"] })}
        />
        <Select
          label="Botones"
          value={form.buttonStyle}
          disabled={readOnly}
          options={BUTTON_STYLES.map((b) => ({
            value: b,
            label: { solid: "Sólidos", outline: "Contorno", soft: "Suaves", sharp: "Rectos" }[b],
          }))}
          onChange={(e) => brand({ buttonStyle: e.target.value as SiteForm["buttonStyle"] })}
        />
      </div>
      <div className="site-editor__row">
        <Button variant="ghost" size="sm" disabled={readOnly} onClick={onRestorePreset}>
          Restaurar preset
        </Button>
        <Button
          variant="ghost"
          size="sm"
          aria-expanded={state.showAdvancedBranding}
          onClick={() => dispatch({ type: "TOGGLE_ADVANCED_BRANDING" })}
        >
          Opciones avanzadas de marca
        </Button>
      </div>
      {state.showAdvancedBranding && (
        <div className="site-editor__grid">
          {ADVANCED_COLORS.map(([key, label]) => (
            <Field
              key={key}
              label={label}
              value={form.premium?.[key] ?? ""}
              placeholder="#RRGGBB"
              disabled={readOnly}
              maxLength={7}
              error={contrastIssue(form, key)}
              onChange={(e) => brand({ premium: { ...form.premium, [key]: e.target.value === "" ? undefined : e.target.value } })}
            />
          ))}
        </div>
      )}
    </Card>
  );
}

export function ContentStep({ state, dispatch, readOnly, siteUrl, onHero }: StepProps & { siteUrl: string; onHero: (file: File) => void }) {
  const { form } = state;
  const update = (changes: Partial<SiteForm>) => dispatch({ type: "UPDATE_FORM", changes });
  const candidate = normalizeWebAddress(state.slugCandidate);
  const destinations = DESTINATION_KEYS.map((key) => ({ value: key, label: DESTINATION_LABELS[key] }));
  return (
    <>
      <Card title="Tu negocio en internet">
        <Field
          label="Nombre público del negocio"
          value={form.businessPublicName}
          maxLength={160}
          disabled={readOnly}
          onChange={(e) => update({ businessPublicName: e.target.value })}
        />
        <div className="site-editor__address">
          <span className="site-editor__label">Dirección web de la tienda</span>
          {state.editingSlug ? (
            <>
              <Field
                label="Nueva dirección"
                value={state.slugCandidate}
                placeholder="mi-negocio"
                hint={`Escribe el nombre normalmente. Tu enlace: ${siteUrl}/site/${candidate || "…"}`}
                onChange={(e) => dispatch({ type: "SET_SLUG_CANDIDATE", value: e.target.value })}
              />
              <div className="site-editor__row">
                <Button size="sm" disabled={candidate === ""} onClick={() => dispatch({ type: "CONFIRM_EDIT_SLUG" })}>
                  Listo
                </Button>
                <Button size="sm" variant="ghost" onClick={() => dispatch({ type: "CANCEL_EDIT_SLUG" })}>
                  Cancelar
                </Button>
              </div>
            </>
          ) : (
            <div className="site-editor__row">
              <code>
                {siteUrl}/site/{form.slug || "mi-negocio"}
              </code>
              <Button size="sm" variant="secondary" disabled={readOnly} onClick={() => dispatch({ type: "START_EDIT_SLUG" })}>
                Cambiar dirección
              </Button>
            </div>
          )}
        </div>
        <Check
          label={form.enabled ? "Página habilitada (en línea)" : "Página pausada"}
          checked={form.enabled}
          disabled={readOnly}
          onChange={(enabled) => update({ enabled })}
        />
      </Card>
      <Card title="Portada">
        <Field
          label="Título principal"
          value={form.heroTitle}
          maxLength={200}
          disabled={readOnly}
          onChange={(e) => update({ heroTitle: e.target.value })}
        />
        <Field
          variant="textarea"
          label="Mensaje de bienvenida"
          value={form.heroSubtitle}
          maxLength={400}
          disabled={readOnly}
          onChange={(e) => update({ heroSubtitle: e.target.value })}
        />
        <div className="site-editor__row">
          <ImagePick label="Imagen de portada" onFile={onHero} disabled={readOnly} />
          {form.heroImageUrl && (
            <Button
              variant="ghost"
              size="sm"
              disabled={readOnly}
              onClick={() => dispatch({ type: "SET_MEDIA", kind: "heroImageUrl", key: null, url: "" })}
            >
              Quitar portada
            </Button>
          )}
        </div>
        <div className="site-editor__grid">
          <Field
            label="Botón principal"
            value={form.primaryCtaText}
            maxLength={80}
            disabled={readOnly}
            onChange={(e) => update({ primaryCtaText: e.target.value })}
          />
          <Select
            label="Destino del botón principal"
            value={form.primaryCtaDestination}
            options={destinations}
            disabled={readOnly}
            onChange={(e) => update({ primaryCtaDestination: e.target.value })}
          />
          <Field
            label="Botón secundario"
            value={form.secondaryCtaText}
            maxLength={80}
            disabled={readOnly}
            onChange={(e) => update({ secondaryCtaText: e.target.value })}
          />
          <Select
            label="Destino del botón secundario"
            value={form.secondaryCtaDestination}
            options={destinations}
            disabled={readOnly}
            onChange={(e) => update({ secondaryCtaDestination: e.target.value })}
          />
        </div>
      </Card>
      <Card title="Sobre nosotros y contacto">
        <Field
          label="Título de Sobre nosotros"
          value={form.aboutTitle}
          maxLength={200}
          disabled={readOnly}
          onChange={(e) => update({ aboutTitle: e.target.value })}
        />
        <Field
          variant="textarea"
          label="Historia de tu negocio"
          value={form.aboutText}
          maxLength={4000}
          disabled={readOnly}
          onChange={(e) => update({ aboutText: e.target.value })}
        />
        <div className="site-editor__grid">
          <Field
            label="Correo de contacto"
            type="email"
            value={form.contactEmail}
            maxLength={254}
            disabled={readOnly}
            onChange={(e) => update({ contactEmail: e.target.value })}
          />
          <Field
            label="Teléfono"
            value={form.contactPhone}
            maxLength={40}
            disabled={readOnly}
            onChange={(e) => update({ contactPhone: e.target.value })}
          />
          <Field
            label="Dirección del negocio"
            value={form.contactAddress}
            maxLength={400}
            disabled={readOnly}
            onChange={(e) => update({ contactAddress: e.target.value })}
          />
          {SOCIAL_NETWORKS.map((network) => (
            <Field
              key={network}
              label={SOCIAL_LABELS[network]}
              value={form.socialLinks[network] ?? ""}
              disabled={readOnly}
              onChange={(e) => update({ socialLinks: { ...form.socialLinks, [network]: e.target.value } })}
            />
          ))}
        </div>
        <Field
          label="Pie de página"
          value={form.footerText}
          maxLength={400}
          disabled={readOnly}
          onChange={(e) => update({ footerText: e.target.value })}
        />
      </Card>
    </>
  );
}

export function SectionsStep({
  state,
  dispatch,
  readOnly,
  selected,
  onSelect,
  onDeleteBanner,
  onToggleBanner,
}: StepProps & {
  selected: string | null;
  onSelect: (key: string) => void;
  onDeleteBanner: (banner: SiteBanner) => void;
  onToggleBanner: (banner: SiteBanner) => void;
}) {
  const sections = [...state.form.sections].sort((a, b) => a.order - b.order);
  const update = (key: string, changes: { title?: string; subtitle?: string }) =>
    dispatch({ type: "UPDATE_FORM", changes: { sections: state.form.sections.map((s) => (s.key === key ? { ...s, ...changes } : s)) } });
  return (
    <>
      <Card title="Secciones de tu página">
        <ol className="site-editor__sections">
          {sections.map((section, index) => {
            const texts = SECTION_TEXTS[section.key];
            return (
              <li
                key={section.key}
                className={selected === section.key ? "site-editor__section site-editor__section--selected" : "site-editor__section"}
              >
                <button type="button" className="site-editor__section-name" onClick={() => onSelect(section.key)}>
                  <strong>{texts.name}</strong>
                  <span className="site-editor__hint">{texts.description}</span>
                </button>
                <div className="site-editor__row">
                  <Check
                    label="Visible"
                    checked={section.enabled}
                    disabled={readOnly}
                    onChange={() => dispatch({ type: "TOGGLE_SECTION", key: section.key })}
                  />
                  <Button
                    size="sm"
                    variant="ghost"
                    disabled={readOnly || index === 0}
                    aria-label={`Subir ${texts.name}`}
                    onClick={() => dispatch({ type: "MOVE_SECTION", key: section.key, direction: "up" })}
                  >
                    ↑
                  </Button>
                  <Button
                    size="sm"
                    variant="ghost"
                    disabled={readOnly || index === sections.length - 1}
                    aria-label={`Bajar ${texts.name}`}
                    onClick={() => dispatch({ type: "MOVE_SECTION", key: section.key, direction: "down" })}
                  >
                    ↓
                  </Button>
                </div>
                {selected === section.key && (
                  <details className="site-editor__details">
                    <summary>Editar título y descripción</summary>
                    <Field
                      label={`Título de ${texts.name}`}
                      value={section.title ?? ""}
                      maxLength={200}
                      disabled={readOnly}
                      onChange={(e) => update(section.key, { title: e.target.value })}
                    />
                    <Field
                      label={`Descripción de ${texts.name}`}
                      value={section.subtitle ?? ""}
                      maxLength={400}
                      disabled={readOnly}
                      onChange={(e) => update(section.key, { subtitle: e.target.value })}
                    />
                  </details>
                )}
              </li>
            );
          })}
        </ol>
      </Card>
      <Card
        title="Anuncios promocionales"
        actions={
          state.banners.length > 0 && !readOnly ? (
            <Button size="sm" onClick={() => dispatch({ type: "OPEN_BANNER_MODAL" })}>
              Nuevo anuncio
            </Button>
          ) : null
        }
      >
        {state.banners.length === 0 ? (
          <Button disabled={readOnly} onClick={() => dispatch({ type: "OPEN_BANNER_MODAL" })}>
            Crear mi primer anuncio
          </Button>
        ) : (
          <ul className="site-editor__banners">
            {state.banners.map((banner) => (
              <li key={banner.id}>
                <strong>{banner.title}</strong>
                <div className="site-editor__row">
                  <Check
                    label={banner.isActive ? "Activo" : "Pausado"}
                    checked={banner.isActive}
                    disabled={readOnly}
                    onChange={() => onToggleBanner(banner)}
                  />
                  <Button
                    size="sm"
                    variant="ghost"
                    disabled={readOnly}
                    aria-label={`Editar ${banner.title}`}
                    onClick={() => dispatch({ type: "OPEN_BANNER_MODAL", banner })}
                  >
                    Editar
                  </Button>
                  <Button
                    size="sm"
                    variant="ghost"
                    disabled={readOnly}
                    aria-label={`Eliminar ${banner.title}`}
                    onClick={() => onDeleteBanner(banner)}
                  >
                    Eliminar
                  </Button>
                </div>
              </li>
            ))}
          </ul>
        )}
      </Card>
    </>
  );
}
