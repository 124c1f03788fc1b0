// The origins the interface is built with, and the check of the API origin
// made once at start-up. A failure here stops the interface from starting.

export const PRODUCTION_API_ORIGIN = "https://api.veskar.mx";
export const PRODUCTION_PUBLIC_SITE_ORIGIN = "https://veskar.mx";
export const DEVELOPMENT_API_ORIGIN = "http://127.0.0.1:3002";

const NOT_CONFIGURED = "VITE_VESKAR_API_URL debe configurarse para VESKAR Desktop en producción.";
const NOT_AN_ORIGIN = "VITE_VESKAR_API_URL debe ser el origen HTTPS de la API, o la API local en desarrollo.";

/** Checks the configured API origin and returns it as an origin (no trailing slash). */
export function resolveApiOrigin(configured: string | undefined, development: boolean): string {
  let value = (configured ?? "").trim();
  if (value === "" && development) value = DEVELOPMENT_API_ORIGIN;
  if (value === "") throw new Error(NOT_CONFIGURED);
  const url = new URL(value);
  const localHttp = development && url.protocol === "http:" && (url.hostname === "127.0.0.1" || url.hostname === "localhost");
  if (url.username || url.password || url.pathname !== "/" || url.search || url.hash || (url.protocol !== "https:" && !localHttp)) {
    throw new Error(NOT_AN_ORIGIN);
  }
  return url.origin;
}

export interface BuildEnv {
  VITE_VESKAR_API_URL?: string;
  VITE_VESKAR_PUBLIC_SITE_URL?: string;
  VITE_VESKAR_DEVELOPMENT?: string;
}

export interface BuildConfig {
  apiOrigin: string;
  publicSiteOrigin: string;
  development: boolean;
}

/**
 * Origins of this build. Production: the service's HTTPS origins. A demo or
 * development build turns the development flag on and points both at the
 * local sandbox.
 */
export function buildConfig(env: BuildEnv): BuildConfig {
  const development = env.VITE_VESKAR_DEVELOPMENT === "true";
  const apiOrigin = resolveApiOrigin(env.VITE_VESKAR_API_URL ?? (development ? "" : PRODUCTION_API_ORIGIN), development);
  const site = (env.VITE_VESKAR_PUBLIC_SITE_URL ?? "").trim().replace(/\/$/, "");
  const publicSiteOrigin = site || (development ? DEVELOPMENT_API_ORIGIN : PRODUCTION_PUBLIC_SITE_ORIGIN);
  return { apiOrigin, publicSiteOrigin, development };
}

/** The configuration baked into this bundle by Vite. */
export function currentBuildConfig(): BuildConfig {
  return buildConfig(import.meta.env as BuildEnv);
}
