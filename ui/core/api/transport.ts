// The request wrapper every operation goes through: path and query building,
// body validation, headers, sending, error replies and the reply forms.
import { z } from "zod";
import { parseRecord, validateInput } from "../records/common";
import type { TokenStore } from "../tokenStore";
import { ApiClientError, REQUEST_FAILED } from "./errors";

export type ClientMode = "desktop" | "web" | "mobile";
export type RequestFunction = (input: string, init: RequestInit) => Promise<Response>;
export type HttpMethod = "GET" | "POST" | "PUT" | "PATCH" | "DELETE";

export interface Transport {
  readonly mode: ClientMode;
  readonly baseUrl: string;
  readonly tokenStore: TokenStore | undefined;
  readonly fetch: RequestFunction;
}

// ---- paths -------------------------------------------------------------------

/** A path piece inserted without percent-encoding. */
export class RawSegment {
  constructor(readonly text: string) {}
}

export const raw = (text: string): RawSegment => new RawSegment(text);

/** Path template: every interpolated value is percent-encoded as a URI component unless wrapped in `raw`. */
export function path(strings: TemplateStringsArray, ...values: (string | RawSegment)[]): string {
  let out = strings[0] ?? "";
  values.forEach((value, index) => {
    out += value instanceof RawSegment ? value.text : encodeURIComponent(value);
    out += strings[index + 1] ?? "";
  });
  return out;
}

/** The organization prefix `/v1/organizations/{organizationId}`. */
export const org = (organizationId: string): RawSegment => raw(`/v1/organizations/${encodeURIComponent(organizationId)}`);

// ---- queries -----------------------------------------------------------------

type QueryValue = string | number | boolean | null | undefined;
export type QueryFilter = object;

export interface QueryOptions {
  /** Leave the path bare when nothing is sent (otherwise `?` is always written). */
  bareWhenEmpty?: boolean;
}

function finish(params: URLSearchParams, options: QueryOptions): string {
  const text = params.toString();
  return text === "" && options.bareWhenEmpty ? "" : `?${text}`;
}

/** Every member whose value is not undefined, in member order; null becomes "null". */
export function definedMembers(filter: QueryFilter | undefined, options: QueryOptions = {}): string {
  const params = new URLSearchParams();
  for (const [name, value] of Object.entries(filter ?? {}) as [string, unknown][]) {
    if (value !== undefined) params.append(name, String(value));
  }
  return finish(params, options);
}

/** The value, or undefined when it counts as empty ("", 0, false or null). */
export const nonEmpty = (value: QueryValue): QueryValue =>
  value === null || value === "" || value === 0 || value === false ? undefined : value;

/** Only the named members, and only when their value is non-empty. */
export function nonEmptyMembers<F extends object>(
  filter: F | undefined,
  names: readonly (keyof F & string)[],
  options: QueryOptions = {},
): string {
  const params = new URLSearchParams();
  for (const name of names) {
    const value = nonEmpty(filter?.[name] as QueryValue);
    if (value !== undefined) params.append(name, String(value));
  }
  return finish(params, options);
}

/** Fixed query members; entries whose value is undefined are left out. The `?` is always written. */
export function query(entries: [string, QueryValue | QueryValue[]][]): string {
  const params = new URLSearchParams();
  for (const [name, value] of entries) {
    for (const item of Array.isArray(value) ? value : [value]) {
      if (item !== undefined) params.append(name, String(item));
    }
  }
  return `?${params.toString()}`;
}

// ---- bodies ------------------------------------------------------------------

export type RequestBody =
  { kind: "json"; value: unknown } | { kind: "form"; value: FormData } | { kind: "validated"; normalForm: () => unknown };

/** A body sent as given, without validation. */
export const asGiven = (value: unknown): RequestBody => ({ kind: "json", value });

/**
 * A body validated against its record when the request is made; the normal
 * form is what is sent, and a refusal rejects the operation before any request.
 */
export function validated<S extends z.ZodType>(schema: S, input: z.input<S>): RequestBody {
  return { kind: "validated", normalForm: () => validateInput(schema, input) };
}

/** Multipart parts, in the order given; JSON-valued parts carry JSON text. */
export function multipart(parts: [string, Blob | string][]): RequestBody {
  const form = new FormData();
  for (const [name, value] of parts) form.append(name, value);
  return { kind: "form", value: form };
}

// ---- sending -----------------------------------------------------------------

export interface ApiRequest {
  method: HttpMethod;
  path: string;
  body?: RequestBody;
}

/**
 * A 401 ends the session the request was sent with. A reply that arrives after
 * a new sign-in speaks of the earlier session (or of none): clearing then would
 * sign the window out behind its back, so the store is cleared only while it
 * still holds the token the request carried.
 */
async function endRefusedSession(tokenStore: TokenStore, sentWith: string | null): Promise<void> {
  const stored = (await tokenStore.get()) || null;
  if (stored === null || stored === sentWith) await tokenStore.clear();
}

async function errorFromReply(transport: Transport, response: Response, sentWith: string | null): Promise<ApiClientError> {
  let body: unknown;
  try {
    body = await response.json();
  } catch {
    body = REQUEST_FAILED;
  }
  if (response.status === 401 && transport.tokenStore) await endRefusedSession(transport.tokenStore, sentWith);
  const members = typeof body === "object" && body !== null && !Array.isArray(body) ? (body as Record<string, unknown>) : {};
  const code = typeof members.error === "string" ? members.error : undefined;
  const message = typeof members.message === "string" ? members.message : "";
  return new ApiClientError(response.status, code, message);
}

/** Sends one request and returns the successful reply; error replies become `ApiClientError`. */
export async function send(transport: Transport, request: ApiRequest): Promise<Response> {
  const headers: Record<string, string> = {
    accept: "application/json",
    "x-veskar-client": transport.mode,
  };
  let body: BodyInit | undefined;
  if (request.body?.kind === "json" || request.body?.kind === "validated") {
    const value = request.body.kind === "json" ? request.body.value : request.body.normalForm();
    headers["content-type"] = "application/json";
    body = JSON.stringify(value);
  } else if (request.body?.kind === "form") {
    // The request function supplies the multipart type with its boundary.
    body = request.body.value;
  }
  let sentWith: string | null = null;
  if (transport.mode !== "web" && transport.tokenStore) {
    sentWith = (await transport.tokenStore.get()) || null;
    if (sentWith) headers.authorization = `Bearer ${sentWith}`;
  }
  const init: RequestInit = {
    method: request.method,
    headers,
    credentials: transport.mode === "web" ? "include" : "omit",
  };
  if (body !== undefined) init.body = body;
  const response = await transport.fetch(`${transport.baseUrl}${request.path}`, init);
  if (!response.ok) throw await errorFromReply(transport, response, sentWith);
  return response;
}

// ---- reply forms ---------------------------------------------------------------

export type ReplyReader<T> = (response: Response) => Promise<T>;

const json = (response: Response): Promise<unknown> => response.json() as Promise<unknown>;

const dataEnvelope = z.object({ data: z.unknown() });
const dataArrayEnvelope = z.object({ data: z.array(z.unknown()) });

function dataOf<S extends z.ZodType>(schema: S, body: unknown): z.output<S> {
  return (parseRecord(z.object({ data: schema }), body) as { data: z.output<S> }).data;
}

export const reply = {
  /** `{data: X}`: `data` validated as X. */
  data:
    <S extends z.ZodType>(schema: S): ReplyReader<z.output<S>> =>
    async (response) =>
      dataOf(schema, await json(response)),
  /** `{data: [X]}`: each element validated as X. */
  dataList:
    <S extends z.ZodType>(schema: S): ReplyReader<z.output<S>[]> =>
    async (response) =>
      dataOf(z.array(schema), await json(response)),
  /** `{data: ...}`: `data` as received. */
  dataUnchecked: (): ReplyReader<unknown> => async (response) => parseRecord(dataEnvelope, await json(response)).data,
  /** `{data: [...]}`: the array as received. */
  dataArrayUnchecked:
    <T = unknown>(): ReplyReader<T[]> =>
    async (response) =>
      parseRecord(dataArrayEnvelope, await json(response)).data as T[],
  /** The whole body validated as X. */
  body:
    <S extends z.ZodType>(schema: S): ReplyReader<z.output<S>> =>
    async (response) =>
      parseRecord(schema, await json(response)),
  /** The whole body as received. */
  bodyUnchecked: (): ReplyReader<unknown> => json,
  /** Binary reply (downloads and exports). */
  file: (): ReplyReader<Blob> => (response) => response.blob(),
  /** Reply ignored; the body is released without being read. */
  none: (): ReplyReader<void> => async (response) => {
    await response.body?.cancel().catch(() => undefined);
  },
};

/** Runs one operation: send, then read the reply in its form. */
export async function call<T>(transport: Transport, request: ApiRequest, read: ReplyReader<T>): Promise<T> {
  const response = await send(transport, request);
  return read(response);
}

/** Shorthands per method for the area modules. */
export function verbs(t: Transport) {
  const run =
    (method: HttpMethod) =>
    <T>(p: string, read: ReplyReader<T>, body?: RequestBody): Promise<T> =>
      call(t, body === undefined ? { method, path: p } : { method, path: p, body }, read);
  return { get: run("GET"), post: run("POST"), put: run("PUT"), patch: run("PATCH"), del: run("DELETE") };
}
