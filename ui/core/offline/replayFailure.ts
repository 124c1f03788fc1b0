// How the replay reads the failure of one queued sale: whether the service
// refused it for good, whether only that sale must wait and try again, or
// whether the connection itself is gone and the whole replay has to wait.
import { isApiClientError } from "../api";
import { RecordValidationError } from "../records/common";
import { REPLAY_REFUSED_INPUT, REPLAY_UNREADABLE_REPLY } from "./messages";

/** Statuses under which the service refused a queued sale for good; a person must look at it. */
const CONFLICT_STATUSES: ReadonlySet<number> = new Set([403, 409, 422]);

/** A send that has not answered by then counts as a lost connection. */
export const REPLAY_TIMEOUT_MS = 30_000;

/** Raised in place of a send that did not answer within `REPLAY_TIMEOUT_MS`. */
export class ReplayTimeout extends Error {
  override readonly name = "ReplayTimeout";
  constructor() {
    super("La venta no obtuvo respuesta a tiempo.");
  }
}

export type ReplayVerdict =
  /** Kept for review, never sent again; the replay goes on. */
  | { kind: "conflict"; message: string; status: number; code: string | null }
  /** Only this sale waits its own back-off; the replay goes on with the next one. */
  | { kind: "retry"; detail: string }
  /** The replay ends; the next probe decides when to try again. */
  | { kind: "connection lost" };

export function judgeReplayFailure(error: unknown): ReplayVerdict {
  if (isApiClientError(error)) {
    if (CONFLICT_STATUSES.has(error.status)) {
      return { kind: "conflict", message: error.message, status: error.status, code: error.code ?? null };
    }
    return { kind: "retry", detail: error.message };
  }
  // The stored sale no longer passes the request rules: nothing was sent, and
  // the connection is fine. Only this sale waits.
  if (error instanceof RecordValidationError && error.source === "input") {
    return { kind: "retry", detail: `${REPLAY_REFUSED_INPUT} ${error.message}` };
  }
  // The service answered, but not in a form that can be read (malformed JSON or
  // a record that does not validate). The sale may have been recorded; sending
  // it again under the same operation id is safe.
  if (error instanceof SyntaxError || error instanceof RecordValidationError) {
    return { kind: "retry", detail: REPLAY_UNREADABLE_REPLY };
  }
  // A network failure, a cancelled request, a time-out, a failing token store.
  return { kind: "connection lost" };
}
