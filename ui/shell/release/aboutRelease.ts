// State and texts of the "Acerca de VESKAR" panel.
import { isVersionOffered, type ReleaseChannel, type ReleaseInfo } from "./desktopRelease";

export interface AboutState {
  version: string | null;
  channel: ReleaseChannel;
  result: ReleaseInfo | null;
  checking: boolean;
  error: boolean;
}

export type AboutAction =
  | { type: "version"; version: string }
  | { type: "versionFailed" }
  | { type: "checkStarted" }
  | { type: "checked"; result: ReleaseInfo }
  | { type: "checkFailed" }
  | { type: "channel"; channel: ReleaseChannel };

export function initialAbout(channel: ReleaseChannel | null | undefined): AboutState {
  return { version: null, channel: channel ?? "stable", result: null, checking: false, error: false };
}

export function aboutReducer(state: AboutState, action: AboutAction): AboutState {
  switch (action.type) {
    case "version":
      return { ...state, version: action.version };
    case "versionFailed":
      return { ...state, error: true };
    case "checkStarted":
      return { ...state, checking: true, error: false, result: null };
    case "checked":
      return { ...state, checking: false, result: action.result };
    case "checkFailed":
      return { ...state, checking: false, result: null, error: true };
    case "channel":
      return { ...state, channel: action.channel, result: null, error: false };
  }
}

export type ShownUpdate = Extract<ReleaseInfo, { available: true }>;

/** The update to show: no error, the running version known, and a version offered for it on the shown channel. */
export function shownUpdate(state: AboutState): ShownUpdate | null {
  const { result, version } = state;
  if (state.error || version === null || !result || !result.available || !result.version) return null;
  return isVersionOffered(result.version, version, state.channel) ? result : null;
}

export function statusLine(state: AboutState): string {
  if (state.checking) return "Buscando actualizaciones…";
  if (state.error) return "No fue posible consultar la versión publicada.";
  const update = shownUpdate(state);
  if (update) return `Nueva actualización disponible: ${update.version}`;
  return "Aún no hay una versión pública anunciada.";
}

export function versionLine(state: AboutState): string {
  return `Versión ${state.version ?? "…"} · ${state.channel === "beta" ? "Beta" : "Stable"}`;
}

export function integrityText(size: number): string {
  return `Tamaño exacto: ${size.toLocaleString("es-MX")} bytes. Antes de instalar, compara el SHA-256 del archivo descargado con este valor.`;
}

/** An address on the public site; the base loses its trailing `/`. */
export function siteLink(base: string, path: string, query?: Record<string, string>): string {
  const trimmed = base.replace(/\/+$/, "");
  const search = query ? `?${new URLSearchParams(query).toString()}` : "";
  return `${trimmed}${path}${search}`;
}
