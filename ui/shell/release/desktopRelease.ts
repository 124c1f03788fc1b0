// The release checker: asks the public site whether a newer Windows release
// is announced for the chosen channel. The application never updates itself;
// the user downloads and installs the announced release by hand.
import { PRODUCTION_API_ORIGIN } from "../../core/config";
import { compareSemVer, parseSemVer } from "./semver";

export type ReleaseChannel = "beta" | "stable";

export type ReleaseInfo =
  { available: false } | { available: true; version: string; notes: string | null; sha256: string; size: number; downloadUrl?: string };

/** What the settings panel uses. `setChannel` is absent where channels cannot be chosen. */
export interface DesktopReleaseChecker {
  getCurrentVersion(): Promise<string>;
  getChannel(): ReleaseChannel;
  setChannel?(channel: ReleaseChannel): void;
  checkLatest(channel?: ReleaseChannel): Promise<ReleaseInfo>;
}

export type ReleaseFetch = (input: string, init: RequestInit) => Promise<Response>;

export interface DesktopReleaseOptions {
  apiUrl: string;
  siteUrl: string;
  initialChannel: ReleaseChannel;
  getVersion: () => Promise<string>;
  fetch: ReleaseFetch;
  storage?: Pick<Storage, "getItem" | "setItem"> | null;
  /** Milliseconds before a check gives up (8000). */
  timeoutMs?: number;
}

export const CHECK_TIMEOUT_MS = 8000;
export const CHANNEL_STORAGE_PREFIX = "veskar.desktop.release-channel:";
const CHECK_FAILED = "No se pudo consultar el canal de actualización.";
const CHECK_TIMED_OUT = "El canal de actualización no respondió a tiempo.";

export function channelStorageKey(apiUrl: string): string {
  return CHANNEL_STORAGE_PREFIX + apiUrl;
}

/** The environment of an API origin; only the production origin has one. */
export function apiEnvironment(apiUrl: string): string | null {
  return apiUrl === PRODUCTION_API_ORIGIN ? "production" : null;
}

/** Whether `candidate` may be offered over `running` on `channel`. */
export function isVersionOffered(candidate: string, running: string, channel: ReleaseChannel): boolean {
  const next = parseSemVer(candidate);
  if (!next) return false;
  if (channel !== "beta" && next.prerelease.length > 0) return false;
  const current = parseSemVer(running);
  if (!current) return false;
  return compareSemVer(next, current) > 0;
}

const SHA256 = /^[0-9a-fA-F]{64}$/;

function isPlainObject(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

/** Reads the manifest; any failed test means no release, never an error. */
export function validateManifest(body: unknown, running: string, channel: ReleaseChannel, apiUrl: string): ReleaseInfo {
  const none: ReleaseInfo = { available: false };
  if (!isPlainObject(body)) return none;
  const environment = apiEnvironment(apiUrl);
  if (environment === null || body.environment !== environment || body.apiUrl !== apiUrl) return none;
  if ((body.channel === undefined ? "stable" : body.channel) !== channel) return none;
  if (body.available !== true || typeof body.version !== "string") return none;
  if (!isVersionOffered(body.version, running, channel)) return none;
  if (typeof body.sha256 !== "string" || !SHA256.test(body.sha256)) return none;
  if (typeof body.size !== "number" || !Number.isSafeInteger(body.size) || body.size <= 0) return none;
  return {
    available: true,
    version: body.version,
    notes: typeof body.notes === "string" ? body.notes : null,
    sha256: body.sha256.toLowerCase(),
    size: body.size,
  };
}

function siteAddress(siteUrl: string, path: string, query: Record<string, string>): string {
  const url = new URL(path, siteUrl.endsWith("/") ? siteUrl : `${siteUrl}/`);
  for (const [name, value] of Object.entries(query)) url.searchParams.set(name, value);
  return url.toString();
}

function readStoredChannel(storage: DesktopReleaseOptions["storage"], apiUrl: string): ReleaseChannel | null {
  try {
    const stored = storage?.getItem(channelStorageKey(apiUrl));
    return stored === "beta" || stored === "stable" ? stored : null;
  } catch {
    return null;
  }
}

async function withTimeout<T>(work: (signal: AbortSignal) => Promise<T>, ms: number): Promise<T> {
  const controller = new AbortController();
  let timer: ReturnType<typeof setTimeout> | undefined;
  const expired = new Promise<never>((_, reject) => {
    timer = setTimeout(() => {
      controller.abort();
      reject(new Error(CHECK_TIMED_OUT));
    }, ms);
  });
  try {
    // The race also ends a request whose transport ignores the abort signal.
    return await Promise.race([work(controller.signal), expired]);
  } finally {
    clearTimeout(timer);
  }
}

export function createDesktopRelease(options: DesktopReleaseOptions): DesktopReleaseChecker {
  let channel: ReleaseChannel = readStoredChannel(options.storage, options.apiUrl) ?? options.initialChannel;
  const timeoutMs = options.timeoutMs ?? CHECK_TIMEOUT_MS;

  return {
    getCurrentVersion: () => options.getVersion(),
    getChannel: () => channel,
    setChannel(next) {
      channel = next;
      try {
        options.storage?.setItem(channelStorageKey(options.apiUrl), next);
      } catch {
        // Kept for this run only.
      }
    },
    async checkLatest(asked = channel) {
      const running = await options.getVersion();
      const address = siteAddress(options.siteUrl, "/descargar/version", { channel: asked, currentVersion: running });
      const body = await withTimeout(async (signal) => {
        const response = await options.fetch(address, { method: "GET", cache: "no-store", signal });
        if (!response.ok) throw new Error(CHECK_FAILED);
        return (await response.json()) as unknown;
      }, timeoutMs);
      const result = validateManifest(body, running, asked, options.apiUrl);
      if (!result.available) return result;
      const downloadUrl = siteAddress(options.siteUrl, "/descargar/windows", {
        channel: asked,
        currentVersion: running,
        version: result.version,
      });
      return { ...result, downloadUrl };
    },
  };
}
