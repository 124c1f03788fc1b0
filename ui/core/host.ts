// The page's side of the bridge to the desktop host. Host commands and the
// host's platform operations travel over one message channel; each call is a
// promise that resolves with the host's JSON answer or rejects with an Error
// whose message is the host's one-line reason.

export type JsonValue = null | boolean | number | string | JsonValue[] | { [key: string]: JsonValue };

interface HostMessage {
  cmd: string;
  args: Record<string, unknown>;
}

interface ReplyChannel {
  postMessage(message: HostMessage): Promise<unknown>;
}

interface WebKitWindow {
  webkit?: { messageHandlers?: Record<string, ReplyChannel | undefined> };
}

export type HostTransport = (cmd: string, args: Record<string, unknown>) => Promise<unknown>;

const CHANNEL = "veskar";

function webkitTransport(): HostTransport | null {
  const channel = (globalThis as unknown as WebKitWindow).webkit?.messageHandlers?.[CHANNEL];
  if (!channel) return null;
  return (cmd, args) => channel.postMessage({ cmd, args });
}

let override: HostTransport | null = null;

/** Tests replace the host with a fake; pass null to restore the real one. */
export function setHostTransport(transport: HostTransport | null): void {
  override = transport;
}

/** True when the page runs inside the desktop host. */
export function isDesktopHost(): boolean {
  return override !== null || webkitTransport() !== null;
}

function toError(reason: unknown): Error {
  if (reason instanceof Error) return reason;
  return new Error(typeof reason === "string" ? reason : String(reason));
}

/** Calls a host command or platform operation by name. */
export async function invoke<T = JsonValue>(cmd: string, args: Record<string, unknown> = {}): Promise<T> {
  const transport = override ?? webkitTransport();
  if (!transport) throw new Error("El host de escritorio no está disponible.");
  try {
    return (await transport(cmd, args)) as T;
  } catch (reason) {
    throw toError(reason);
  }
}

// ---- typed host commands ---------------------------------------------------

export interface OfflineScope {
  organizationId: string;
  branchId: string;
  registerId: string;
}

export type OperationState = "pending" | "syncing" | "synced" | "failed" | "conflict";

export interface QueueOperation {
  id: string;
  scope: OfflineScope;
  kind: string;
  payload: JsonValue;
  createdAt: string;
  dependsOn: string[];
}

export interface CachePut {
  scope: OfflineScope;
  cacheKey: string;
  payload: JsonValue;
  updatedAt: string;
}

export interface OperationRow {
  id: string;
  organizationId: string;
  branchId: string;
  registerId: string;
  kind: string;
  payload: JsonValue;
  state: OperationState;
  attemptCount: number;
  createdAt: string;
  updatedAt: string;
  lastError: string | null;
  conflictJson: JsonValue;
  dependsOn: string[];
}

/** [open, conflicts] */
export type QueueSummary = [number, number];

export interface HardwareResult {
  ok: boolean;
  message: string;
}

export interface GoogleDesktopCredential {
  idToken: string;
  nonce: string;
}

export const hostCommands = {
  offlineInitialize: () => invoke<number>("offline_initialize"),
  offlineEnqueue: (input: QueueOperation) => invoke<null>("offline_enqueue", { input }),
  offlineCachePut: (input: CachePut) => invoke<null>("offline_cache_put", { input }),
  offlineCacheGet: (scope: OfflineScope, cacheKey: string) => invoke<JsonValue>("offline_cache_get", { scope, cacheKey }),
  offlineListReady: (scope: OfflineScope) => invoke<OperationRow[]>("offline_list_ready", { scope }),
  offlineListReadyAll: () => invoke<OperationRow[]>("offline_list_ready_all"),
  offlineTransition: (id: string, state: OperationState, detail: string | null, conflict: JsonValue, updatedAt: string) =>
    invoke<null>("offline_transition", { id, state, detail, conflict, updatedAt }),
  offlineQueueSummary: () => invoke<QueueSummary>("offline_queue_summary"),
  /** Moves operations left in `syncing` by an interrupted replay back to `pending`; answers how many moved. */
  offlineRequeueSyncing: () => invoke<number>("offline_requeue_syncing"),
  secureSessionGet: () => invoke<string | null>("secure_session_get"),
  secureSessionSet: (token: string) => invoke<null>("secure_session_set", { token }),
  secureSessionDelete: () => invoke<null>("secure_session_delete"),
  hardwareDiagnose: (deviceId: string, capability: string, driver: string) =>
    invoke<HardwareResult>("hardware_diagnose", { deviceId, capability, driver }),
  hardwarePrintReceipt: (deviceId: string, driver: string, widthMm: number, copies: number) =>
    invoke<HardwareResult>("hardware_print_receipt", { deviceId, driver, widthMm, copies }),
  hardwarePrintLabels: (deviceId: string, driver: string, language: string, copies: number) =>
    invoke<HardwareResult>("hardware_print_labels", { deviceId, driver, language, copies }),
  hardwareOpenDrawer: (deviceId: string, driver: string, reason: string) =>
    invoke<HardwareResult>("hardware_open_drawer", { deviceId, driver, reason }),
  hardwareReadWeight: (deviceId: string, driver: string) => invoke<string>("hardware_read_weight", { deviceId, driver }),
  googleAuthDesktop: (clientId: string) => invoke<GoogleDesktopCredential>("google_auth_desktop", { clientId }),
};
