// The API client: one object made at start-up with every operation of the
// service, composed from one module per area.
import type { TokenStore } from "../tokenStore";
import { bookingOperations } from "./booking";
import { cashOperations } from "./cash";
import { catalogOperations } from "./catalog";
import { counterOperations } from "./counter";
import { customerOperations } from "./customers";
import { fiscalOperations } from "./fiscal";
import { hardwareOperations } from "./hardware";
import { helpOperations } from "./help";
import { integrationOperations } from "./integrations";
import { inventoryOperations } from "./inventory";
import { labelOperations } from "./labels";
import { layawayOperations } from "./layaways";
import { organizationOperations } from "./organization";
import { promotionOperations } from "./promotions";
import { publicSiteOperations } from "./publicSite";
import { purchaseOperations } from "./purchases";
import { reportOperations } from "./reports";
import { sessionOperations } from "./session";
import { shopOperations } from "./shop";
import type { ClientMode, RequestFunction, Transport } from "./transport";

export interface ApiClientOptions {
  /** API origin; one trailing `/` is removed. */
  baseUrl: string;
  /** Public site origin; only exposed. */
  publicSiteBaseUrl?: string;
  /** Performs one HTTP request; the web view's own `fetch` when absent. */
  fetch?: RequestFunction;
  mode?: ClientMode;
  tokenStore?: TokenStore;
}

function operations(t: Transport) {
  return {
    ...sessionOperations(t),
    ...organizationOperations(t),
    ...catalogOperations(t),
    ...counterOperations(t),
    ...cashOperations(t),
    ...customerOperations(t),
    ...inventoryOperations(t),
    ...purchaseOperations(t),
    ...promotionOperations(t),
    ...labelOperations(t),
    ...hardwareOperations(t),
    ...fiscalOperations(t),
    ...reportOperations(t),
    ...layawayOperations(t),
    ...bookingOperations(t),
    ...shopOperations(t),
    ...publicSiteOperations(t),
    ...integrationOperations(t),
    ...helpOperations(t),
  };
}

export type ApiOperations = ReturnType<typeof operations>;

export type ApiClient = ApiOperations & {
  readonly apiBaseUrl: string;
  readonly publicSiteBaseUrl: string | undefined;
};

export function createApiClient(options: ApiClientOptions): ApiClient {
  const apiBaseUrl = options.baseUrl.endsWith("/") ? options.baseUrl.slice(0, -1) : options.baseUrl;
  const transport: Transport = {
    mode: options.mode ?? "web",
    baseUrl: apiBaseUrl,
    tokenStore: options.tokenStore,
    // Resolved per call and never detached from its global, which some engines require.
    fetch: options.fetch ?? ((input, init) => globalThis.fetch(input, init)),
  };
  return { ...operations(transport), apiBaseUrl, publicSiteBaseUrl: options.publicSiteBaseUrl };
}
