// What an error line says: the message the failure carries (the service's
// own, or the host's), each broken rule of a request refused before sending,
// else the calling screen's fixed fallback.
import { RecordValidationError } from "../records/common";

export function errorText(reason: unknown, fallback: string): string {
  if (reason instanceof RecordValidationError && reason.source === "input" && reason.issues.length > 0) {
    return reason.issues.map((issue) => issue.message).join(" ");
  }
  return reason instanceof Error && reason.message ? reason.message : fallback;
}
