// The settings tab "Sitio web": a five-step builder of the business's public site, with a live
// preview beside the steps; drafts are saved and published as numbered versions.
import { useCallback, useEffect, useMemo, useReducer, useState } from "react";
import { useActionGuard } from "../../core/actions/useActionGuard";
import { errorText } from "../../core/actions/errorText";
import { canonicalJson } from "../../core/canonicalJson";
import { validateInput } from "../../core/records/common";
import { AlertLine, Badge, Button, Dialog, EmptyState, ErrorLine, Spinner } from "../../kit";
import { isShopFamily, FAMILY_SPECS, type SiteFamily } from "./model/catalog";
import { reorderSections } from "./model/design";
import { PublishableDraft, SiteDraft, type SiteBanner } from "./model/draft";
import type { PresetId } from "./model/premium";
import { applyFamily, choosePreset, editorReducer, initialEditorState, STEPS, type PreviewDevice } from "./editor/editorState";
import { draftFromForm, missingForPublish, publishRefusal, type SiteForm } from "./editor/siteForm";
import { bannerAsInput } from "./bannerForm";
import { BannerDialog } from "./BannerDialog";
import {
  readBanner,
  readCatalog,
  readSettings,
  readShop,
  readUpload,
  type PreviewCatalog,
  type ShopState,
  type SiteApiClient,
} from "./siteApi";
import { SitePreview } from "./SitePreview";
import { BrandStep, ContentStep, SectionsStep, TemplateStep } from "./SiteSteps";
import "./site.css";

export interface SiteEditorProps {
  apiClient: SiteApiClient;
  organizationId: string;
  siteUrl: string;
  canManage: boolean;
  canManageShop: boolean;
}

const DEVICES: { id: PreviewDevice; label: string }[] = [
  { id: "desktop", label: "Escritorio" },
  { id: "tablet", label: "Tableta" },
  { id: "mobile", label: "Celular" },
];

const dateText = (iso: string | null) => (iso ? new Date(iso).toLocaleDateString("es-MX", { dateStyle: "medium" }) : "");

export function SiteEditor({ apiClient, organizationId, siteUrl, canManage, canManageShop }: SiteEditorProps) {
  const [state, dispatch] = useReducer(editorReducer, undefined, initialEditorState);
  const [reload, setReload] = useState(0);
  const [catalog, setCatalog] = useState<PreviewCatalog | null>(null);
  const [catalogError, setCatalogError] = useState(false);
  const [catalogReload, setCatalogReload] = useState(0);
  const [shop, setShop] = useState<ShopState | null>(null);
  const [selectedSection, setSelectedSection] = useState<string | null>(null);
  const [pane, setPane] = useState<"edit" | "preview">("edit");
  const guard = useActionGuard();
  const readOnly = !canManage;
  const { settings, form, mediaKeys } = state;

  useEffect(() => {
    let live = true;
    Promise.all([apiClient.getPublicSiteSettings(organizationId), apiClient.listPublicSiteBanners(organizationId)])
      .then(([loaded, banners]) => {
        if (live) dispatch({ type: "LOADED", settings: readSettings(loaded), banners: banners.map(readBanner) });
      })
      .catch(() => live && dispatch({ type: "ERROR", message: "No se pudo cargar la configuración de tu sitio web." }));
    apiClient
      .getShopConfiguration(organizationId)
      .then((value) => live && setShop(readShop(value)))
      .catch(() => live && setShop({ hasShop: false, publicSiteActive: null, issues: [] }));
    return () => {
      live = false;
    };
  }, [apiClient, organizationId, reload]);

  // The preview catalogue follows the saved address and the banners.
  const savedSlug = settings?.slug ?? null;
  const token = settings?.previewToken ?? null;
  useEffect(() => {
    if (!savedSlug || !token) return;
    let live = true;
    setCatalogError(false);
    setCatalog(null);
    apiClient
      .getPublicSitePreview(savedSlug, token)
      .then((value) => live && setCatalog(readCatalog(value)))
      .catch(() => live && setCatalogError(true));
    return () => {
      live = false;
    };
  }, [apiClient, savedSlug, token, state.banners, settings, catalogReload]);

  // Leaving the page with unsaved changes asks first.
  useEffect(() => {
    if (!state.unsavedChanges) return;
    const ask = (event: BeforeUnloadEvent) => {
      event.preventDefault();
      event.returnValue = "";
    };
    window.addEventListener("beforeunload", ask);
    return () => window.removeEventListener("beforeunload", ask);
  }, [state.unsavedChanges]);

  const draftOf = useCallback((f: SiteForm) => draftFromForm(f, settings, mediaKeys), [settings, mediaKeys]);

  const save = () =>
    guard.run(async () => {
      const saved = form;
      let body;
      try {
        body = validateInput(SiteDraft, draftOf(saved));
      } catch (reason) {
        dispatch({ type: "ERROR", message: errorText(reason, "Error al guardar el borrador.") });
        return;
      }
      dispatch({ type: "SAVING" });
      try {
        const reply = await apiClient.savePublicSiteDraft(organizationId, body);
        dispatch({ type: "SAVED", settings: readSettings(reply), savedForm: saved });
      } catch (reason) {
        dispatch({ type: "ERROR", message: errorText(reason, "Error al guardar el borrador.") });
      }
    });

  const publish = () =>
    guard.run(async () => {
      const missing = missingForPublish(form);
      if (missing.length > 0) {
        dispatch({ type: "ERROR", message: publishRefusal(missing) });
        return;
      }
      let body;
      try {
        body = validateInput(PublishableDraft, draftOf(form));
      } catch (reason) {
        dispatch({ type: "ERROR", message: errorText(reason, "No se pudo publicar el sitio.") });
        return;
      }
      if (
        !window.confirm(
          "¿Deseas publicar tu sitio web ahora?\nLos cambios que hiciste serán visibles de inmediato para todos tus clientes en internet.",
        )
      )
        return;
      dispatch({ type: "PUBLISHING" });
      try {
        const reply = (await apiClient.publishPublicSite(organizationId, body)) as { version?: number; publishedAt?: string };
        dispatch({ type: "PUBLISHED", version: reply.version ?? 0, publishedAt: reply.publishedAt ?? "" });
        setReload((n) => n + 1);
      } catch (reason) {
        dispatch({ type: "ERROR", message: errorText(reason, "No se pudo publicar el sitio.") });
      }
    });

  const previewFamily = (family: SiteFamily) =>
    guard.run(async () => {
      if (!form.slug) {
        dispatch({ type: "ERROR", message: "Escribe la dirección del sitio para abrir una vista previa con tus datos." });
        return;
      }
      try {
        const withFamily = { ...form, template: family, sections: reorderSections(form.sections, FAMILY_SPECS[family].sectionOrder) };
        const reply = await apiClient.savePublicSiteDraft(organizationId, validateInput(SiteDraft, draftOf(withFamily)));
        dispatch({ type: "APPLY_TEMPLATE", family });
        dispatch({ type: "SAVED", settings: readSettings(reply) });
        dispatch({ type: "OPEN_TEMPLATE_PREVIEW", family });
      } catch (reason) {
        dispatch({ type: "ERROR", message: errorText(reason, "No pudimos abrir la vista previa.") });
      }
    });

  const upload = (kind: "logoUrl" | "heroImageUrl", file: File) =>
    guard.run(async () => {
      try {
        const reply = readUpload(
          kind === "logoUrl"
            ? await apiClient.uploadOrganizationLogo(organizationId, file)
            : await apiClient.uploadPublicSiteMedia(organizationId, "hero", file),
        );
        dispatch({ type: "SET_MEDIA", kind, key: reply.key, url: reply.url });
      } catch (reason) {
        window.alert(
          `${kind === "logoUrl" ? "Error subiendo logo: " : "Error subiendo portada: "}${errorText(reason, "intenta de nuevo.")}`,
        );
      }
    });

  const choose = (preset: PresetId) => dispatch({ type: "UPDATE_FORM", changes: choosePreset(form, preset) });

  const saveBanner = async (body: ReturnType<typeof bannerAsInput>) => {
    await guard.run(async () => {
      const editing = state.editingBanner;
      if (editing) {
        const reply = await apiClient.updatePublicSiteBanner(organizationId, editing.id, body);
        dispatch({ type: "BANNER_UPDATED", banner: readBanner(reply) });
      } else {
        const reply = await apiClient.createPublicSiteBanner(organizationId, body);
        dispatch({ type: "BANNER_ADDED", banner: readBanner(reply) });
      }
    });
  };
  const [bannerNotice, setBannerNotice] = useState<string | null>(null);
  const deleteBanner = (banner: SiteBanner) =>
    guard.run(async () => {
      if (!window.confirm("¿Seguro que deseas eliminar este anuncio?")) return;
      try {
        await apiClient.deletePublicSiteBanner(organizationId, banner.id);
        dispatch({ type: "BANNER_DELETED", id: banner.id });
        setBannerNotice("Anuncio eliminado.");
      } catch (reason) {
        dispatch({ type: "ERROR", message: errorText(reason, "No se pudo eliminar el anuncio.") });
      }
    });
  const toggleBanner = (banner: SiteBanner) =>
    guard.run(async () => {
      try {
        const reply = await apiClient.updatePublicSiteBanner(
          organizationId,
          banner.id,
          bannerAsInput({ ...banner, isActive: !banner.isActive }),
        );
        dispatch({ type: "BANNER_UPDATED", banner: readBanner(reply) });
        setBannerNotice("Anuncio actualizado.");
      } catch (reason) {
        dispatch({ type: "ERROR", message: errorText(reason, "No se pudo cambiar el estado del anuncio.") });
      }
    });

  const published = (settings?.publishedVersion ?? 0) > 0;
  const differsFromPublished = useMemo(() => {
    if (!settings?.publishedConfig) return false;
    try {
      return canonicalJson(validateInput(SiteDraft, draftOf(form))) !== canonicalJson(settings.publishedConfig);
    } catch {
      return true;
    }
  }, [settings, form, draftOf]);

  if (state.loading) {
    return (
      <div className="site-editor__loading">
        <Spinner /> Cargando el editor de tu sitio web…
      </div>
    );
  }
  if (!settings) {
    return (
      <EmptyState
        title="No pudimos cargar la información del sitio"
        action={
          <Button onClick={() => setReload((n) => n + 1)} variant="primary">
            Reintentar
          </Button>
        }
      >
        {state.error}
      </EmptyState>
    );
  }

  const siteActive = shop?.publicSiteActive ?? (published && settings.enabled);
  const address = settings.slug ? `${siteUrl}/site/${settings.slug}` : null;
  const previewHref = address && token && siteUrl && !state.unsavedChanges ? `${address}?preview_token=${encodeURIComponent(token)}` : null;
  const step = state.activeStep;
  const stepProps = { state, dispatch, readOnly };

  return (
    <div className="site-editor">
      <header className="site-editor__top">
        <div>
          <p className="site-editor__eyebrow">Sitio web</p>
          <h2>Sitio web de tu negocio</h2>
          <div className="site-editor__row">
            {published ? (
              <Badge tone={settings.enabled ? "success" : "warning"}>
                {settings.enabled
                  ? `Publicado (v${settings.publishedVersion}) · ${dateText(settings.publishedAt)}`
                  : `Página pausada (v${settings.publishedVersion})…`}
              </Badge>
            ) : (
              <Badge tone="neutral">Borrador sin publicar</Badge>
            )}
            {published && differsFromPublished && <Badge tone="warning">Hay cambios sin publicar</Badge>}
          </div>
        </div>
        {canManage && (
          <div className="site-editor__row">
            <Button onClick={() => void save()} busy={state.saving} disabled={guard.busy && !state.saving}>
              {state.saving ? "Guardando…" : "Guardar borrador"}
            </Button>
            <Button variant="primary" onClick={() => void publish()} busy={state.publishing} disabled={guard.busy && !state.publishing}>
              {state.publishing ? "Publicando…" : "Publicar"}
            </Button>
          </div>
        )}
      </header>

      <p className="site-editor__status">
        Página web: {siteActive ? "Activa" : "Inactiva"} · Tienda en línea: {shop?.hasShop ? "Activa" : "Inactiva"}
      </p>
      {shop && !shop.hasShop && (
        <AlertLine tone="info">
          La tienda en línea está deshabilitada o sin configurar. Tu página informativa puede seguir publicada.{" "}
          {shop.issues.length > 0 ? shop.issues.join(" ") : "Revisa el estado, la sucursal y la lista de precios de la tienda."}
          {canManageShop
            ? " Configurar tienda en línea: abre la pestaña «Tienda en línea» de esta configuración."
            : " Solicita la configuración a una persona con permiso para administrar la tienda."}
        </AlertLine>
      )}
      {shop?.hasShop && isShopFamily(form.template) && (
        <p className="site-editor__hint">
          Los productos visibles requieren una variante activa, precio en la lista de la tienda y publicación para la tienda desde
          Productos. Publicar esta página no publica productos automáticamente.
        </p>
      )}
      {state.error ? <ErrorLine message={state.error} onDismiss={() => dispatch({ type: "CLEAR_MSG" })} /> : null}
      {state.successMsg ? (
        <AlertLine tone="success" onDismiss={() => dispatch({ type: "CLEAR_MSG" })}>
          {state.successMsg}
        </AlertLine>
      ) : null}
      {bannerNotice ? (
        <AlertLine tone="success" onDismiss={() => setBannerNotice(null)}>
          {bannerNotice}
        </AlertLine>
      ) : null}

      <nav className="site-editor__steps" aria-label="Pasos del sitio web">
        {STEPS.map((s, index) => (
          <button
            key={s.id}
            type="button"
            className={s.id === step ? "site-editor__step site-editor__step--active" : "site-editor__step"}
            aria-current={s.id === step ? "step" : undefined}
            onClick={() => dispatch({ type: "SET_STEP", step: s.id })}
          >
            <span className="site-editor__step-number">{index + 1}</span> {s.label}
          </button>
        ))}
      </nav>
      <div className="site-editor__panes" data-pane={pane}>
        <div className="site-editor__pane-toggle">
          <Button size="sm" variant="ghost" onClick={() => setPane(pane === "edit" ? "preview" : "edit")}>
            {pane === "edit" ? "Ver vista previa" : "Volver a editar"}
          </Button>
        </div>
        <div className="site-editor__edit">
          {step === "template" && <TemplateStep {...stepProps} onPreviewFamily={(f) => void previewFamily(f)} onPreset={choose} />}
          {step === "brand" && (
            <BrandStep
              {...stepProps}
              onLogo={(file) => void upload("logoUrl", file)}
              onRestorePreset={() => choose(form.premium?.preset ?? "minimal-luxury")}
            />
          )}
          {step === "content" && <ContentStep {...stepProps} siteUrl={siteUrl} onHero={(file) => void upload("heroImageUrl", file)} />}
          {step === "sections" && (
            <SectionsStep
              {...stepProps}
              selected={selectedSection}
              onSelect={setSelectedSection}
              onDeleteBanner={(b) => void deleteBanner(b)}
              onToggleBanner={(b) => void toggleBanner(b)}
            />
          )}
          {step === "preview" && (
            <div className="site-editor__publish">
              <h3>Vista previa y publicar</h3>
              <p>Revisa tu página en los tres tamaños y publícala cuando esté lista.</p>
              <div className="site-editor__row">
                {previewHref ? (
                  <a className="vk-button vk-button--secondary vk-button--md" href={previewHref} target="_blank" rel="noreferrer">
                    Ver en navegador
                  </a>
                ) : !siteUrl ? (
                  <span className="site-editor__hint">
                    Configura la URL pública de Storefront para abrir la página desde este dispositivo.
                  </span>
                ) : null}
                {published && address && (
                  <a className="vk-button vk-button--secondary vk-button--md" href={address} target="_blank" rel="noreferrer">
                    Ver página publicada
                  </a>
                )}
                {canManage && (
                  <Button
                    variant="primary"
                    onClick={() => void publish()}
                    busy={state.publishing}
                    disabled={guard.busy && !state.publishing}
                  >
                    {state.publishing ? "Publicando…" : "Publicar mi sitio"}
                  </Button>
                )}
              </div>
            </div>
          )}
        </div>
        <aside className="site-editor__preview">
          <div className="site-editor__row" role="group" aria-label="Tamaño de la vista previa">
            {DEVICES.map((d) => (
              <Button
                key={d.id}
                size="sm"
                variant={state.previewDevice === d.id ? "primary" : "ghost"}
                aria-pressed={state.previewDevice === d.id}
                onClick={() => dispatch({ type: "SET_PREVIEW_DEVICE", device: d.id })}
              >
                {d.label}
              </Button>
            ))}
          </div>
          {!savedSlug ? (
            <p className="site-editor__hint">Guarda una dirección para cargar el catálogo real.</p>
          ) : catalogError ? (
            <p className="site-editor__hint">
              No pudimos cargar el catálogo para la vista previa. Revisa tu conexión y vuelve a intentarlo.{" "}
              <Button size="sm" variant="ghost" onClick={() => setCatalogReload((n) => n + 1)}>
                Reintentar catálogo
              </Button>
            </p>
          ) : !catalog ? (
            <p className="site-editor__hint">Consultando productos para la vista previa…</p>
          ) : null}
          <div className="site-editor__frame">
            <SitePreview form={form} banners={state.banners} catalog={catalog} device={state.previewDevice} highlighted={selectedSection} />
          </div>
        </aside>
      </div>

      {state.bannerModalOpen && (
        <BannerDialog
          banner={state.editingBanner}
          count={state.banners.length}
          busy={guard.busy}
          onUpload={async (file) => readUpload(await apiClient.uploadPublicSiteMedia(organizationId, "banner", file))}
          onSubmit={async (body) => {
            await saveBanner(body);
            setBannerNotice(state.editingBanner ? "Anuncio actualizado." : "Anuncio creado con éxito.");
          }}
          onCancel={() => dispatch({ type: "CLOSE_BANNER_MODAL" })}
        />
      )}
      {state.previewModalTemplate && (
        <Dialog
          open
          size="xl"
          title={`Vista previa: ${FAMILY_SPECS[state.previewModalTemplate].name}`}
          onOpenChange={(open) => (open ? undefined : dispatch({ type: "CLOSE_TEMPLATE_PREVIEW" }))}
          footer={
            <Button
              variant="primary"
              onClick={() => {
                if (state.previewModalTemplate) dispatch({ type: "APPLY_TEMPLATE", family: state.previewModalTemplate });
                dispatch({ type: "CLOSE_TEMPLATE_PREVIEW" });
              }}
            >
              Usar esta plantilla ahora
            </Button>
          }
        >
          <SitePreview
            form={applyFamily(form, state.previewModalTemplate)}
            banners={state.banners}
            catalog={catalog}
            device="desktop"
            highlighted={null}
          />
        </Dialog>
      )}
    </div>
  );
}
