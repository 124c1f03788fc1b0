// A fetch-compatible request function over the host's HTTP request service.
// Requests made this way leave through the host, which only reaches the
// origins on its allow-list, and are not subject to the view's CORS rules.
import { base64ToBytes, bytesToBase64 } from "./base64";
import { invoke } from "./host";

interface SendReply {
  status: number;
  statusText: string;
  url: string;
  headers: [string, string][];
  rid: number;
  /** The whole body, when it came with the reply: as text when it is UTF-8… */
  bodyText?: string;
  /** …else its bytes in base64. */
  body?: string;
}

// Statuses whose replies never carry a body.
const NULL_BODY_STATUSES = new Set([101, 103, 204, 205, 304]);

function abortError(signal: AbortSignal | null | undefined): unknown {
  const reason: unknown = signal?.reason;
  return reason ?? new DOMException("The operation was aborted.", "AbortError");
}

async function requestBodyBytes(request: Request): Promise<Uint8Array | null> {
  if (request.body === null) return null;
  const buffer = await request.arrayBuffer();
  return new Uint8Array(buffer);
}

function bytesToArrayBuffer(bytes: Uint8Array): ArrayBuffer {
  return bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength) as ArrayBuffer;
}

/** Reads one piece of the reply body: its bytes, and whether it was the end. */
async function readPiece(bodyRid: number): Promise<{ bytes: Uint8Array; done: boolean }> {
  const encoded = await invoke<string>("plugin:http|fetch_read_body", { rid: bodyRid });
  const piece = base64ToBytes(encoded);
  // Every piece ends with the flag byte; a piece without one would never end the body.
  if (piece.length === 0) throw new TypeError("El host entregó un fragmento de respuesta vacío.");
  const flag = piece[piece.length - 1];
  return { bytes: piece.subarray(0, piece.length - 1), done: flag === 1 };
}

/**
 * Headers sent to the host: the explicit ones of `init` win; those the request
 * already had (from an input `Request`, or the content type implied by the
 * body) fill in underneath. The explicit set is read without the browser's
 * header guard, so nothing the caller set is silently dropped.
 */
function mergedHeaders(input: RequestInfo | URL, init: RequestInit | undefined, request: Request): Headers {
  const merged = new Headers(init?.headers);
  const underneath = input instanceof Request ? [input.headers, request.headers] : [request.headers];
  for (const source of underneath) {
    source.forEach((value, name) => {
      if (!merged.has(name)) merged.set(name, value);
    });
  }
  return merged;
}

export async function hostFetch(input: RequestInfo | URL, init?: RequestInit): Promise<Response> {
  const signal = init?.signal ?? (input instanceof Request ? input.signal : undefined);
  if (signal?.aborted) throw abortError(signal);

  const request = new Request(input, init);
  const headers = mergedHeaders(input, init, request);
  const body = await requestBodyBytes(request);
  // Aborted while the body was read: nothing was created on the host yet.
  if (signal?.aborted) throw abortError(signal);

  const rid = await invoke<number>("plugin:http|fetch", {
    clientConfig: {
      method: request.method,
      url: request.url,
      headers: [...headers],
      data: body === null ? null : bytesToBase64(body),
    },
  });

  let bodyRid: number | null = null;
  let finished = false;
  const onAbort = () => {
    void invoke("plugin:http|fetch_cancel", { rid }).catch(() => undefined);
    if (bodyRid !== null && !finished) void invoke("plugin:http|fetch_cancel_body", { rid: bodyRid }).catch(() => undefined);
  };
  // An abort while the request was being created is not seen by the listener;
  // the created request is cancelled, which frees it on the host at once.
  if (signal?.aborted) {
    onAbort();
    throw abortError(signal);
  }
  signal?.addEventListener("abort", onAbort, { once: true });

  let reply: SendReply;
  try {
    // A body of ordinary size comes with the status and headers: one round trip less.
    reply = await invoke<SendReply>("plugin:http|fetch_send", { rid, inlineBody: true });
  } catch (error) {
    signal?.removeEventListener("abort", onAbort);
    throw signal?.aborted ? abortError(signal) : new TypeError(error instanceof Error ? error.message : String(error));
  }
  bodyRid = reply.rid;
  if (signal?.aborted) {
    onAbort();
    throw abortError(signal);
  }

  const responseHeaders = new Headers();
  for (const [name, value] of reply.headers) responseHeaders.append(name, value);

  let responseBody: BodyInit | null = null;
  if (reply.bodyText !== undefined || reply.body !== undefined) {
    finished = true;
    signal?.removeEventListener("abort", onAbort);
    if (!NULL_BODY_STATUSES.has(reply.status)) responseBody = reply.bodyText ?? bytesToArrayBuffer(base64ToBytes(reply.body ?? ""));
  } else if (NULL_BODY_STATUSES.has(reply.status)) {
    finished = true;
    signal?.removeEventListener("abort", onAbort);
    void invoke("plugin:http|fetch_cancel_body", { rid: reply.rid }).catch(() => undefined);
  } else {
    const readRid = reply.rid;
    responseBody = new ReadableStream<Uint8Array>({
      async pull(controller) {
        if (signal?.aborted) {
          controller.error(abortError(signal));
          return;
        }
        try {
          const { bytes, done } = await readPiece(readRid);
          if (bytes.length > 0) controller.enqueue(bytes);
          if (done) {
            finished = true;
            signal?.removeEventListener("abort", onAbort);
            controller.close();
          }
        } catch (error) {
          controller.error(signal?.aborted ? abortError(signal) : error);
        }
      },
      cancel() {
        finished = true;
        signal?.removeEventListener("abort", onAbort);
        void invoke("plugin:http|fetch_cancel_body", { rid: readRid }).catch(() => undefined);
      },
    });
  }

  // The Response constructor takes only statuses 200 to 599; an informational
  // status (101, 103) is kept by shadowing the status on the instance.
  const constructible = reply.status >= 200 && reply.status <= 599;
  const response = new Response(responseBody, {
    status: constructible ? reply.status : 200,
    statusText: reply.statusText,
    headers: responseHeaders,
  });
  Object.defineProperty(response, "url", { value: reply.url });
  if (!constructible) Object.defineProperties(response, { status: { value: reply.status }, ok: { value: false } });
  return response;
}
