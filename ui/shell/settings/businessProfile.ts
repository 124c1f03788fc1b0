// The business profile editor's state: business type, features, overrides,
// words and logo, edited locally until saved.
import type {
  BusinessProfile,
  BusinessProfileInput,
  BusinessType,
  FeatureDescriptor,
  FeatureKey,
  FeatureOverride,
  ProfilePreset,
  Terminology,
  TerminologyOverrides,
} from "../../core/records/businessProfile";

export interface EditorStatus {
  tone: "info" | "success" | "danger";
  text: string;
}

export interface ProfileEditorState {
  profileKey: BusinessType;
  logoUrl: string | null;
  enabled: FeatureKey[];
  /** Recorded overrides, one per feature, in the order they were first recorded. */
  overrides: FeatureOverride[];
  terminology: Terminology;
  terminologyOverrides: TerminologyOverrides;
  saving: boolean;
  status: EditorStatus | null;
  logoAlert: EditorStatus | null;
}

export type TermKey = keyof Terminology;

export type ProfileEditorAction =
  | { type: "businessType"; preset: ProfilePreset }
  | { type: "reset"; preset: ProfilePreset }
  | { type: "toggle"; featureKey: FeatureKey }
  | { type: "word"; key: TermKey; value: string }
  | { type: "logoUploaded"; url: string }
  | { type: "logoFailed"; message: string }
  | { type: "removeLogo" }
  | { type: "saving" }
  | { type: "saved"; profile: BusinessProfile }
  | { type: "saveFailed"; detail?: string };

export function editorFromProfile(profile: BusinessProfile): ProfileEditorState {
  return {
    profileKey: profile.profileKey,
    logoUrl: profile.logoUrl,
    enabled: [...profile.enabledFeatures],
    overrides: profile.overrides.map((override) => ({ ...override })),
    terminology: { ...profile.terminology },
    terminologyOverrides: { ...profile.terminologyOverrides },
    saving: false,
    status: null,
    logoAlert: null,
  };
}

/** The preset of the chosen business type, else the first preset. */
export function currentPreset(presets: readonly ProfilePreset[], type: BusinessType): ProfilePreset | null {
  return presets.find((preset) => preset.key === type) ?? presets[0] ?? null;
}

function applyOverrides(recommended: readonly FeatureKey[], overrides: readonly FeatureOverride[]): FeatureKey[] {
  const enabled = [...recommended];
  for (const override of overrides) {
    const at = enabled.indexOf(override.featureKey);
    if (override.enabled && at === -1) enabled.push(override.featureKey);
    if (!override.enabled && at !== -1) enabled.splice(at, 1);
  }
  return enabled;
}

function keepOverriddenWords(words: Terminology, overrides: TerminologyOverrides): Terminology {
  const result = { ...words };
  for (const key of Object.keys(overrides) as TermKey[]) {
    const word = overrides[key];
    if (word !== undefined) result[key] = word;
  }
  return result;
}

export function profileEditorReducer(state: ProfileEditorState, action: ProfileEditorAction): ProfileEditorState {
  switch (action.type) {
    case "businessType":
      return {
        ...state,
        profileKey: action.preset.key,
        enabled: applyOverrides(action.preset.recommendedFeatures, state.overrides),
        terminology: keepOverriddenWords(action.preset.terminology, state.terminologyOverrides),
        status: { tone: "info", text: "Revisa las funciones recomendadas para este giro. Guarda para aplicar los cambios." },
      };
    case "reset":
      return {
        ...state,
        enabled: [...action.preset.recommendedFeatures],
        overrides: [],
        terminology: { ...action.preset.terminology },
        terminologyOverrides: {},
        status: { tone: "info", text: "Opciones recomendadas restablecidas. Guarda para aplicarlas." },
      };
    case "toggle": {
      const on = !state.enabled.includes(action.featureKey);
      const enabled = on ? [...state.enabled, action.featureKey] : state.enabled.filter((key) => key !== action.featureKey);
      const previous = state.overrides.find((override) => override.featureKey === action.featureKey);
      const recorded: FeatureOverride = { featureKey: action.featureKey, enabled: on, order: previous?.order ?? null };
      const overrides = previous
        ? state.overrides.map((override) => (override.featureKey === action.featureKey ? recorded : override))
        : [...state.overrides, recorded];
      return { ...state, enabled, overrides };
    }
    case "word":
      return {
        ...state,
        terminology: { ...state.terminology, [action.key]: action.value },
        terminologyOverrides: { ...state.terminologyOverrides, [action.key]: action.value },
      };
    case "logoUploaded":
      return {
        ...state,
        logoUrl: action.url,
        logoAlert: { tone: "success", text: "Logo actualizado con éxito. Guarda los cambios para aplicar." },
      };
    case "logoFailed":
      return { ...state, logoAlert: { tone: "danger", text: `Error subiendo logo: ${action.message}` } };
    case "removeLogo":
      return { ...state, logoUrl: null, logoAlert: null };
    case "saving":
      return { ...state, saving: true, status: null };
    case "saved":
      return { ...editorFromProfile(action.profile), status: { tone: "success", text: "Configuración del negocio guardada." } };
    case "saveFailed":
      return {
        ...state,
        saving: false,
        status: {
          tone: "danger",
          text: action.detail ? `No fue posible guardar la configuración. ${action.detail}` : "No fue posible guardar la configuración.",
        },
      };
  }
}

/** The body sent by "Guardar configuración". */
export function profileSaveInput(state: ProfileEditorState): BusinessProfileInput {
  return {
    profileKey: state.profileKey,
    featureOverrides: state.overrides.map((override) => ({ ...override })),
    terminologyOverrides: { ...state.terminologyOverrides },
    logoUrl: state.logoUrl,
  };
}

// ---- feature texts ------------------------------------------------------------

const LABELS: Record<string, string> = { Reportes: "Estadísticas", Hardware: "Dispositivos" };
const DESCRIPTION_CHANGES: readonly [string, string][] = [
  ["bundles", "paquetes"],
  ["Apartados futuros.", "Reserva productos y registra abonos."],
  ["CFDI 4.0 desacoplado mediante proveedores fiscales.", "Emite comprobantes cuando configures la facturación."],
];

/** The service's feature texts as the editor shows them. */
export function displayFeature(feature: FeatureDescriptor): FeatureDescriptor {
  // Each change applies to its first occurrence only.
  const description = DESCRIPTION_CHANGES.reduce((text, [from, to]) => text.replace(from, to), feature.description);
  return { ...feature, label: LABELS[feature.label] ?? feature.label, description };
}

export const TERM_FIELDS: readonly { key: TermKey; label: string }[] = [
  { key: "customerSingular", label: "Cliente (singular)" },
  { key: "customerPlural", label: "Cliente (plural)" },
  { key: "serviceSingular", label: "Servicio (singular)" },
  { key: "servicePlural", label: "Servicio (plural)" },
  { key: "saleSingular", label: "Venta / cobro (singular)" },
  { key: "salePlural", label: "Venta / cobro (plural)" },
  { key: "appointmentPlural", label: "Citas" },
  { key: "providerSingular", label: "Profesional" },
];
