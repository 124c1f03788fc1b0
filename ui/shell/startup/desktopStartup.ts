// How the desktop page is put together before anything is drawn: the token
// store, the API client, the offline engine around it, the close guard on
// the window and the release checker. The pieces are made by the factories
// given, so the order and the wiring can be checked without a host.
import type { ApiClient } from "../../core/api";
import type { BuildConfig } from "../../core/config";
import type { TokenStore } from "../../core/tokenStore";
import type { DesktopReleaseChecker, DesktopReleaseOptions } from "../release/desktopRelease";

export const ROOT_MISSING = "No se encontró el elemento raíz de VESKAR POS Desktop.";

/** The page element the application is drawn into. */
export function findRoot(doc: Pick<Document, "getElementById">): HTMLElement {
  const root = doc.getElementById("root");
  if (!root) throw new Error(ROOT_MISSING);
  return root;
}

/** Browser local storage, or null where reading it is refused. */
export function accessibleStorage(read: () => Storage): Storage | null {
  try {
    return read();
  } catch {
    return null;
  }
}

export interface StartupEngine {
  readonly client: unknown;
  start(): Promise<void>;
}

export interface StartupGuard {
  onPendingSaleChange(pending: boolean, locked: boolean): void;
  attach(): Promise<unknown>;
}

export interface DesktopStartupFactories<Engine extends StartupEngine, Guard extends StartupGuard> {
  config: BuildConfig;
  /** The token store, then the API client over it. */
  clientParts(config: BuildConfig): { client: ApiClient; tokenStore: TokenStore };
  offlineSync(client: ApiClient, tokenStore: TokenStore): Engine;
  closeGuard(): Guard;
  release(options: DesktopReleaseOptions): DesktopReleaseChecker;
  getVersion(): Promise<string>;
  fetch: DesktopReleaseOptions["fetch"];
  storage: Storage | null;
}

export interface DesktopStartup<Engine extends StartupEngine, Guard> {
  tokenStore: TokenStore;
  /** The engine's decorated client: what the providers and the shell use. */
  client: Engine["client"];
  offlineSync: Engine;
  closeGuard: Guard;
  desktopRelease: DesktopReleaseChecker;
  onboardingUrl: string;
}

export function startDesktop<Engine extends StartupEngine, Guard extends StartupGuard>(
  make: DesktopStartupFactories<Engine, Guard>,
): DesktopStartup<Engine, Guard> {
  const { config } = make;
  const { client: online, tokenStore } = make.clientParts(config);
  // The host answers its commands in turn: the vault is asked first, since the
  // session check (and so the first screen) waits on it and the store does not.
  // The token store keeps what it read for the check.
  void tokenStore.get().catch(() => undefined);
  const offlineSync = make.offlineSync(online, tokenStore);
  // The engine never rejects; the page does not wait for its first probe.
  void offlineSync.start();
  const closeGuard = make.closeGuard();
  // Without a host there is no close request to listen to.
  void closeGuard.attach().catch(() => undefined);
  const desktopRelease = make.release({
    apiUrl: config.apiOrigin,
    siteUrl: config.publicSiteOrigin,
    initialChannel: "beta",
    getVersion: make.getVersion,
    fetch: make.fetch,
    storage: make.storage,
  });
  return {
    tokenStore,
    client: offlineSync.client,
    offlineSync,
    closeGuard,
    desktopRelease,
    onboardingUrl: `${config.publicSiteOrigin}/onboarding`,
  };
}
