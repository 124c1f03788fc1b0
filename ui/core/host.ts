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

// ---- what one message may hold ---------------------------------------------
//
// A message is `{cmd, args}` and must be plain JSON: anything else never
// reaches the host, so its promise would never settle. Its size and nesting
// are bounded so that no single call can freeze the view while it is copied
// to the host; the host checks the same bounds on the text it receives.
// The largest real message is an upload (a product photo of up to 12 MiB
// travels as base64, about 16 MiB, inside its multipart body), hence 32 MiB.
// The offline store keeps values nested up to 128 levels and the message adds
// three around them (message, args, input), hence 160 levels.

export interface BridgeLimits {
  /** UTF-8 bytes of the message's JSON text. */
  maxBytes: number;
  /** Arrays and objects inside one another, the message itself included. */
  maxDepth: number;
}

export const BRIDGE_LIMITS: BridgeLimits = { maxBytes: 32 * 1024 * 1024, maxDepth: 160 };

export function bridgeTooLargeText(limits: BridgeLimits = BRIDGE_LIMITS): string {
  return `mensaje del puente demasiado grande: más de ${limits.maxBytes} bytes`;
}

export function bridgeTooDeepText(limits: BridgeLimits = BRIDGE_LIMITS): string {
  return `mensaje del puente demasiado anidado: más de ${limits.maxDepth} niveles`;
}

type PathStep = string | number;

class MessageProblem {
  readonly path: PathStep[] = [];
  constructor(
    readonly kind: "not-json" | "too-large" | "too-deep",
    readonly what = "",
  ) {}
}

// Anything but printable ASCII without quote or backslash, which takes one
// byte per character in JSON text.
const NOT_PLAIN_TEXT = /[^\x20\x21\x23-\x5b\x5d-\x7e]/;

/** Bytes of `text` as a JSON string literal in UTF-8, quotes included. */
function jsonStringBytes(text: string): number {
  if (!NOT_PLAIN_TEXT.test(text)) return text.length + 2;
  let bytes = 2;
  for (let i = 0; i < text.length; i++) {
    const unit = text.charCodeAt(i);
    if (unit === 0x22 || unit === 0x5c) bytes += 2;
    else if (unit < 0x20) bytes += unit === 0x08 || unit === 0x09 || unit === 0x0a || unit === 0x0c || unit === 0x0d ? 2 : 6;
    else if (unit < 0x80) bytes += 1;
    else if (unit < 0x800) bytes += 2;
    else if (unit >= 0xd800 && unit <= 0xdbff) {
      const next = i + 1 < text.length ? text.charCodeAt(i + 1) : 0;
      if (next >= 0xdc00 && next <= 0xdfff) {
        bytes += 4;
        i++;
      } else {
        bytes += 6; // a lone surrogate is written as \uXXXX
      }
    } else if (unit >= 0xdc00 && unit <= 0xdfff) bytes += 6;
    else bytes += 3;
  }
  return bytes;
}

function describe(value: unknown): string {
  switch (typeof value) {
    case "undefined":
      return "undefined";
    case "function":
      return "una función";
    case "symbol":
      return "un Symbol";
    case "bigint":
      return "un BigInt";
    case "number":
      return `el número ${String(value)}`;
    default: {
      const name: unknown = (value as { constructor?: { name?: unknown } }).constructor?.name;
      return typeof name === "string" && name !== "" ? `un objeto ${name}` : "un objeto que no es simple";
    }
  }
}

function isPlainObject(value: object): boolean {
  const proto: unknown = Object.getPrototypeOf(value);
  return proto === Object.prototype || proto === null;
}

/** Walks one message, counting its JSON text against the limits as it goes. */
class MessageWalk {
  private remaining: number;
  private readonly ancestors = new Set<object>();

  constructor(private readonly limits: BridgeLimits) {
    this.remaining = limits.maxBytes;
  }

  private spend(bytes: number): MessageProblem | null {
    this.remaining -= bytes;
    return this.remaining < 0 ? new MessageProblem("too-large") : null;
  }

  /** Counts `value` at nesting `depth` (its container's level). */
  value(value: unknown, depth: number): MessageProblem | null {
    if (value === null) return this.spend(4);
    switch (typeof value) {
      case "boolean":
        return this.spend(value ? 4 : 5);
      case "number":
        return Number.isFinite(value) ? this.spend(String(value).length) : new MessageProblem("not-json", describe(value));
      case "string":
        // Every UTF-16 unit takes at least one byte: a text far too long is
        // refused before it is read.
        if (value.length + 2 > this.remaining) return new MessageProblem("too-large");
        return this.spend(jsonStringBytes(value));
      case "object":
        return this.container(value, depth + 1);
      default:
        return new MessageProblem("not-json", describe(value));
    }
  }

  private container(value: object, depth: number): MessageProblem | null {
    if (depth > this.limits.maxDepth) return new MessageProblem("too-deep");
    if (this.ancestors.has(value)) return new MessageProblem("not-json", "una referencia circular");
    this.ancestors.add(value);
    const problem = Array.isArray(value) ? this.array(value, depth) : this.object(value, depth);
    this.ancestors.delete(value);
    return problem;
  }

  private array(items: unknown[], depth: number): MessageProblem | null {
    if (Object.getPrototypeOf(items) !== Array.prototype) return new MessageProblem("not-json", describe(items));
    // Brackets, commas and at least one byte per item, counted before any
    // item is read: a sparse array of millions of slots is refused at once.
    const least = items.length === 0 ? 2 : 2 * items.length + 1;
    if (least > this.remaining) return new MessageProblem("too-large");
    const frame = this.spend(items.length === 0 ? 2 : items.length + 1);
    if (frame) return frame;
    for (let i = 0; i < items.length; i++) {
      const problem = i in items ? this.value(items[i], depth) : new MessageProblem("not-json", "un hueco de un arreglo disperso");
      if (problem) {
        problem.path.unshift(i);
        return problem;
      }
    }
    return null;
  }

  private object(record: object, depth: number): MessageProblem | null {
    if (!isPlainObject(record)) return new MessageProblem("not-json", describe(record));
    const keys = Object.keys(record);
    // Symbol keys and hidden properties would be lost on the way.
    if (Reflect.ownKeys(record).length !== keys.length) {
      return new MessageProblem("not-json", "un objeto con propiedades ocultas o de tipo Symbol");
    }
    let written = 0;
    let problem = this.spend(2);
    for (const key of keys) {
      if (problem) return problem;
      const item: unknown = (record as Record<string, unknown>)[key];
      // Dropped, as JSON.stringify drops it.
      if (item === undefined) continue;
      problem = this.spend(jsonStringBytes(key) + 1 + (written > 0 ? 1 : 0)) ?? this.value(item, depth);
      written++;
      if (problem) problem.path.unshift(key);
    }
    return problem;
  }
}

function pathText(steps: PathStep[]): string {
  let text = "args";
  for (const step of steps) {
    if (typeof step === "number") text += `[${step}]`;
    else if (/^[A-Za-z_$][\w$]*$/.test(step)) text += `.${step}`;
    else text += `[${JSON.stringify(step)}]`;
  }
  return text;
}

/**
 * Why `{cmd, args}` may not be sent to the host, or null when it may: every
 * value plain JSON (plain objects, arrays, strings, finite numbers, booleans,
 * null; undefined members of objects are dropped, as JSON.stringify does),
 * and within the size and nesting limits.
 */
export function bridgeMessageProblem(cmd: string, args: unknown, limits: BridgeLimits = BRIDGE_LIMITS): string | null {
  const walk = new MessageWalk(limits);
  let problem: MessageProblem | null;
  try {
    // {"cmd":<cmd>,"args":<args>}: the message is the first level.
    problem = walk.value({ cmd, args: args === undefined ? {} : args }, 0);
    if (problem && problem.path[0] === "args") problem.path.shift();
  } catch (error) {
    // A getter or proxy that throws while it is read.
    problem = new MessageProblem("not-json", `un valor que no se puede leer: ${error instanceof Error ? error.message : String(error)}`);
  }
  if (!problem) return null;
  if (problem.kind === "too-large") return bridgeTooLargeText(limits);
  if (problem.kind === "too-deep") return bridgeTooDeepText(limits);
  return `argumentos no válidos para el comando \`${cmd}\`: ${pathText(problem.path)} no es un valor JSON (${problem.what})`;
}

/**
 * Calls a host command or platform operation by name. Arguments that are not
 * plain JSON or exceed the message limits are refused here, before anything
 * is posted, so every call settles.
 */
export async function invoke<T = JsonValue>(cmd: string, args: Record<string, unknown> = {}): Promise<T> {
  const transport = override ?? webkitTransport();
  if (!transport) throw new Error("El host de escritorio no está disponible.");
  const problem = bridgeMessageProblem(cmd, args);
  if (problem) throw new Error(problem);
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

/** One code the host read in a camera frame; `format` in the web view detector's names (ean_13, upc_e, …). */
export interface HostBarcodeRead {
  text: string;
  format: string;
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
  /** Kept sales for review: `open` (not recorded by the service) or `settled` (refused ones a person settled); checked in core/offline. */
  offlineListReview: (view: "open" | "settled") => invoke<unknown>("offline_list_review", { view }),
  /** Moves a refused sale from `conflict` to `synced`, auditing the new sale's folio or the discard reason. */
  offlineSettleConflict: (id: string, outcome: "recharged" | "discarded", note: string, updatedAt: string) =>
    invoke<null>("offline_settle_conflict", { id, outcome, note, updatedAt }),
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
  /**
   * The codes in one grey-scale camera frame: `pixels` holds one base64 digit
   * per pixel, row by row, the pixel's grey level in 64 steps.
   */
  barcodeDecodeFrame: (width: number, height: number, pixels: string) =>
    invoke<HostBarcodeRead[]>("barcode_decode_frame", { width, height, pixels }),
  googleAuthDesktop: (clientId: string) => invoke<GoogleDesktopCredential>("google_auth_desktop", { clientId }),
};
