// What an error line says: the message the failure carries (the service's
// own, or the host's), each broken rule of a request refused before sending,
// else the calling screen's fixed fallback.
import { ApiClientError } from "../api/errors";
import { isRefusedInput, RecordValidationError } from "../records/common";

export function errorText(reason: unknown, fallback: string): string {
  if (reason instanceof RecordValidationError && reason.source === "input" && reason.issues.length > 0) {
    return reason.issues.map((issue) => issue.message).join(" ");
  }
  return reason instanceof Error && reason.message ? reason.message : fallback;
}

/**
 * The error line for a call to the service: the service's own message, or the
 * broken rules of a request refused before sending. A lost connection or an
 * unreadable reply carries the transport's wording (often not Spanish), so
 * the screen's fallback speaks for it.
 */
export function serviceErrorText(reason: unknown, fallback: string): string {
  return reason instanceof ApiClientError || isRefusedInput(reason) ? errorText(reason, fallback) : fallback;
}
