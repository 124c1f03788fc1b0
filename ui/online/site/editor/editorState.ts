// The site editor's state, changed only through these actions.
import { normalizeWebAddress } from "../../../core/records/webAddress";
import { FAMILY_SPECS, isFamily, isShopFamily, type SiteFamily } from "../model/catalog";
import { applyPreset, reorderSections, type SectionEntry } from "../model/design";
import { PRESET_SPECS, type PresetId } from "../model/premium";
import type { SiteBanner, SiteSettings } from "../model/draft";
import { formFromSettings, initialForm, type MediaKeys, type SiteForm, withAutomaticSlug } from "./siteForm";

export const STEPS = [
  { id: "template", label: "Plantilla" },
  { id: "brand", label: "Tu marca" },
  { id: "content", label: "Contenido" },
  { id: "sections", label: "Anuncios y secciones" },
  { id: "preview", label: "Vista previa y publicar" },
] as const;
export type StepId = (typeof STEPS)[number]["id"];
export type PreviewDevice = "desktop" | "tablet" | "mobile";

export interface EditorState {
  settings: SiteSettings | null;
  banners: SiteBanner[];
  loading: boolean;
  saving: boolean;
  publishing: boolean;
  unsavedChanges: boolean;
  mediaKeys: MediaKeys;
  error: string | null;
  successMsg: string | null;
  activeStep: StepId;
  previewDevice: PreviewDevice;
  form: SiteForm;
  editingSlug: boolean;
  slugCandidate: string;
  showAdvancedBranding: boolean;
  previewModalTemplate: SiteFamily | null;
  bannerModalOpen: boolean;
  editingBanner: SiteBanner | null;
}

export type EditorAction =
  | { type: "LOADED"; settings: SiteSettings; banners: SiteBanner[] }
  | { type: "SAVING" }
  | { type: "SAVED"; settings: SiteSettings; savedForm?: SiteForm }
  | { type: "PUBLISHING" }
  | { type: "PUBLISHED"; version: number; publishedAt: string }
  | { type: "ERROR"; message: string }
  | { type: "CLEAR_MSG" }
  | { type: "SET_STEP"; step: StepId }
  | { type: "SET_PREVIEW_DEVICE"; device: PreviewDevice }
  | { type: "UPDATE_FORM"; changes: Partial<SiteForm> }
  | { type: "SET_MEDIA"; kind: keyof MediaKeys; key: string | null; url: string }
  | { type: "APPLY_TEMPLATE"; family: string }
  | { type: "START_EDIT_SLUG" }
  | { type: "CANCEL_EDIT_SLUG" }
  | { type: "CONFIRM_EDIT_SLUG" }
  | { type: "SET_SLUG_CANDIDATE"; value: string }
  | { type: "TOGGLE_ADVANCED_BRANDING" }
  | { type: "OPEN_TEMPLATE_PREVIEW"; family: SiteFamily }
  | { type: "CLOSE_TEMPLATE_PREVIEW" }
  | { type: "BANNER_ADDED"; banner: SiteBanner }
  | { type: "BANNER_UPDATED"; banner: SiteBanner }
  | { type: "BANNER_DELETED"; id: string }
  | { type: "OPEN_BANNER_MODAL"; banner?: SiteBanner }
  | { type: "CLOSE_BANNER_MODAL" }
  | { type: "TOGGLE_SECTION"; key: SectionEntry["key"] }
  | { type: "MOVE_SECTION"; key: SectionEntry["key"]; direction: "up" | "down" };

export function initialEditorState(): EditorState {
  return {
    settings: null,
    banners: [],
    loading: true,
    saving: false,
    publishing: false,
    unsavedChanges: false,
    mediaKeys: { logoUrl: null, heroImageUrl: null },
    error: null,
    successMsg: null,
    activeStep: "template",
    previewDevice: "desktop",
    form: initialForm(),
    editingSlug: false,
    slugCandidate: "",
    showAdvancedBranding: false,
    previewModalTemplate: null,
    bannerModalOpen: false,
    editingBanner: null,
  };
}

/** The family's look and section order; a shop family turns a booking button into a contact one. */
export function applyFamily(form: SiteForm, family: SiteFamily): SiteForm {
  const spec = FAMILY_SPECS[family];
  const next: SiteForm = {
    ...form,
    template: family,
    ...spec.colors,
    fontFamily: spec.fontFamily,
    borderRadius: spec.borderRadius,
    buttonStyle: spec.buttonStyle,
    sections: reorderSections(form.sections, spec.sectionOrder),
  };
  if (isShopFamily(family) && form.secondaryCtaText === "Reservar" && form.secondaryCtaDestination === "book") {
    next.secondaryCtaText = "Contáctanos";
    next.secondaryCtaDestination = "contact";
  }
  return next;
}

function moveSection(sections: SectionEntry[], key: SectionEntry["key"], direction: "up" | "down"): SectionEntry[] {
  const sorted = [...sections].sort((a, b) => a.order - b.order);
  const at = sorted.findIndex((s) => s.key === key);
  const other = direction === "up" ? at - 1 : at + 1;
  if (at === -1 || other < 0 || other >= sorted.length) return sections;
  const a = sorted[at] as SectionEntry;
  const b = sorted[other] as SectionEntry;
  return sections.map((s) => (s.key === a.key ? { ...s, order: b.order } : s.key === b.key ? { ...s, order: a.order } : s));
}

const edited = (state: EditorState, form: SiteForm): EditorState => ({ ...state, form, unsavedChanges: true });

export function editorReducer(state: EditorState, action: EditorAction): EditorState {
  switch (action.type) {
    case "LOADED":
      return {
        ...state,
        loading: false,
        settings: action.settings,
        banners: action.banners,
        form: formFromSettings(action.settings),
        mediaKeys: {
          logoUrl: action.settings.draftMediaKeys?.logoUrl ?? null,
          heroImageUrl: action.settings.draftMediaKeys?.heroImageUrl ?? null,
        },
        slugCandidate: action.settings.slug ?? "",
        unsavedChanges: false,
      };
    case "SAVING":
      return { ...state, saving: true, error: null, successMsg: null };
    case "SAVED":
      return {
        ...state,
        saving: false,
        settings: action.settings,
        unsavedChanges: action.savedForm !== undefined && state.form !== action.savedForm,
        successMsg: "Borrador guardado. Tu sitio público no cambió.",
      };
    case "PUBLISHING":
      return { ...state, publishing: true, error: null, successMsg: null };
    case "PUBLISHED":
      return {
        ...state,
        publishing: false,
        unsavedChanges: false,
        successMsg: `¡Sitio publicado con éxito! Versión ${action.version} ya está en vivo.`,
      };
    case "ERROR":
      return { ...state, loading: false, saving: false, publishing: false, error: action.message, successMsg: null };
    case "CLEAR_MSG":
      return { ...state, error: null, successMsg: null };
    case "SET_STEP":
      return { ...state, activeStep: action.step };
    case "SET_PREVIEW_DEVICE":
      return { ...state, previewDevice: action.device };
    case "UPDATE_FORM":
      return edited(state, { ...state.form, ...withAutomaticSlug(state.form, action.changes, state.settings) });
    case "SET_MEDIA":
      return {
        ...edited(state, { ...state.form, [action.kind]: action.url }),
        mediaKeys: { ...state.mediaKeys, [action.kind]: action.key },
      };
    case "APPLY_TEMPLATE":
      return isFamily(action.family) ? edited(state, applyFamily(state.form, action.family)) : state;
    case "START_EDIT_SLUG":
      return { ...state, editingSlug: true, slugCandidate: state.form.slug };
    case "CANCEL_EDIT_SLUG":
      return { ...state, editingSlug: false, slugCandidate: state.form.slug };
    case "CONFIRM_EDIT_SLUG": {
      const slug = normalizeWebAddress(state.slugCandidate);
      return { ...edited(state, { ...state.form, slug }), editingSlug: false, slugCandidate: slug };
    }
    case "SET_SLUG_CANDIDATE":
      return { ...state, slugCandidate: action.value };
    case "TOGGLE_ADVANCED_BRANDING":
      return { ...state, showAdvancedBranding: !state.showAdvancedBranding };
    case "OPEN_TEMPLATE_PREVIEW":
      return { ...state, previewModalTemplate: action.family };
    case "CLOSE_TEMPLATE_PREVIEW":
      return { ...state, previewModalTemplate: null };
    case "BANNER_ADDED":
      return { ...state, banners: [...state.banners, action.banner], bannerModalOpen: false, editingBanner: null };
    case "BANNER_UPDATED":
      return {
        ...state,
        banners: state.banners.map((b) => (b.id === action.banner.id ? action.banner : b)),
        bannerModalOpen: false,
        editingBanner: null,
      };
    case "BANNER_DELETED":
      return { ...state, banners: state.banners.filter((b) => b.id !== action.id) };
    case "OPEN_BANNER_MODAL":
      return { ...state, bannerModalOpen: true, editingBanner: action.banner ?? null };
    case "CLOSE_BANNER_MODAL":
      return { ...state, bannerModalOpen: false, editingBanner: null };
    case "TOGGLE_SECTION":
      return edited(state, {
        ...state.form,
        sections: state.form.sections.map((s) => (s.key === action.key ? { ...s, enabled: !s.enabled } : s)),
      });
    case "MOVE_SECTION": {
      const sections = moveSection(state.form.sections, action.key, action.direction);
      return sections === state.form.sections ? state : edited(state, { ...state.form, sections });
    }
  }
}

/** A design preset chosen from the gallery: its look (keeping the logo), its family and its section order. */
export function choosePreset(form: SiteForm, preset: PresetId): SiteForm {
  const themed = applyPreset(form, preset);
  return {
    ...themed,
    logoUrl: form.logoUrl,
    palette: "custom",
    template: preset === "streetwear" || preset === "editorial" ? "fashion-editorial" : "fashion-minimal",
    sections: reorderSections(form.sections, PRESET_SPECS[preset].sectionOrder),
  };
}
