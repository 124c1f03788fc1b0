// The API client of the desktop page: requests leave through the host's HTTP
// service and the session token lives in the host's credential vault.
import { ApiClientError, createApiClient, type ApiClient } from "../api";
import type { BuildConfig } from "../config";
import { isDesktopHost } from "../host";
import { hostFetch } from "../http";
import { createHostTokenStore, type TokenStore } from "../tokenStore";
import { withStoredSessionHint } from "./storedSessionHint";

/**
 * A token store that lives as long as the page. Only for running the page in
 * an ordinary browser during development, where there is no vault.
 */
export function createMemoryTokenStore(): TokenStore {
  let token: string | null = null;
  return {
    get: async () => token,
    set: async (value) => {
      token = value;
    },
    clear: async () => {
      token = null;
    },
  };
}

export interface DesktopClientParts {
  client: ApiClient;
  tokenStore: TokenStore;
}

/** `storage` keeps the mark of a stored session that lets a signed-out start draw the sign-in screen at once. */
export function createDesktopApiClient(
  config: BuildConfig,
  inHost: boolean = isDesktopHost(),
  storage: Storage | null = null,
): DesktopClientParts {
  const tokenStore = inHost ? withStoredSessionHint(createHostTokenStore(), storage) : createMemoryTokenStore();
  const client = createApiClient({
    baseUrl: config.apiOrigin,
    publicSiteBaseUrl: config.publicSiteOrigin,
    fetch: inHost ? hostFetch : undefined,
    mode: "desktop",
    tokenStore,
  });
  return { client: withoutTokenlessSessionCheck(client, tokenStore), tokenStore };
}

export const NO_STORED_SESSION = "No hay una sesión guardada.";

/**
 * Without a stored token the service can only answer the session check with
 * 401, so the check answers that at once: a start without a session shows the
 * sign-in screen without waiting for a round trip, also when the service is
 * out of reach.
 */
export function withoutTokenlessSessionCheck(client: ApiClient, tokenStore: TokenStore): ApiClient {
  return {
    ...client,
    me: async () => {
      if (!(await tokenStore.get())) throw new ApiClientError(401, "unauthenticated", NO_STORED_SESSION);
      return client.me();
    },
  };
}
