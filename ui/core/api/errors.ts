// The one error raised for a non-success reply of the service. Everything
// else (network failure, unreadable or invalid reply, refused input) is a
// different error, and the offline engine counts those as lost connection.

export class ApiClientError extends Error {
  override readonly name = "ApiClientError";
  readonly status: number;
  readonly code: string | undefined;

  constructor(status: number, code: string | undefined, message: string) {
    super(message);
    this.status = status;
    this.code = code;
  }
}

export function isApiClientError(error: unknown): error is ApiClientError {
  return error instanceof ApiClientError;
}

/** Error body assumed when an error reply cannot be read as JSON. */
export const REQUEST_FAILED = { error: "request_failed", message: "La solicitud no pudo completarse." } as const;
