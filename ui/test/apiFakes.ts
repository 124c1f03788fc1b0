// Fakes for exercising the API client without a network: a request function
// that records every call and answers from a script, and an in-memory token store.
import type { TokenStore } from "../core/tokenStore";

export interface RecordedRequest {
  url: string;
  method: string;
  headers: Record<string, string>;
  credentials: RequestCredentials | undefined;
  /** JSON text, the form data of a multipart body, or undefined without a body. */
  body: string | FormData | undefined;
}

export type Answer = Response | Error | (() => Response | Promise<Response>);

export function json(status: number, body: unknown): Response {
  return new Response(JSON.stringify(body), { status, headers: { "content-type": "application/json" } });
}

export function text(status: number, body: string, type = "text/html"): Response {
  return new Response(body, { status, headers: { "content-type": type } });
}

/** A request function answering from a queue; when the queue is empty it answers `{}` with 200. */
export function fakeFetch(...answers: Answer[]) {
  const requests: RecordedRequest[] = [];
  const queue = [...answers];
  const fetch = async (input: string, init: RequestInit): Promise<Response> => {
    const headers: Record<string, string> = {};
    new Headers(init.headers).forEach((value, name) => (headers[name] = value));
    const body = init.body === undefined || init.body === null ? undefined : init.body instanceof FormData ? init.body : String(init.body);
    requests.push({ url: input, method: init.method ?? "GET", headers, credentials: init.credentials, body });
    const answer = queue.shift() ?? json(200, {});
    if (answer instanceof Error) throw answer;
    return typeof answer === "function" ? answer() : answer;
  };
  return {
    fetch,
    requests,
    answer: (...more: Answer[]) => queue.push(...more),
    get last(): RecordedRequest {
      const request = requests[requests.length - 1];
      if (!request) throw new Error("no request was sent");
      return request;
    },
  };
}

export function memoryTokenStore(initial: string | null = null) {
  let token = initial;
  const store: TokenStore & { readonly token: string | null; clears: number } = {
    clears: 0,
    get token() {
      return token;
    },
    get: async () => token,
    set: async (value: string) => {
      token = value;
    },
    clear: async () => {
      store.clears += 1;
      token = null;
    },
  };
  return store;
}
