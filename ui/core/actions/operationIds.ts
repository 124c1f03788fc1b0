// Idempotency ids for the screens' writes. A write keeps its id while its
// outcome is unknown, so retrying after a lost reply is harmless; once the
// service answered (success or a definite rejection), or the request itself
// changed, the next attempt is a new operation and gets a new id — reusing it
// would make the service replay the old outcome and silently drop the new one.
import { isApiClientError } from "../api/errors";
import { isRefusedInput } from "../records/common";
import { canonicalJson } from "../canonicalJson";
import { newUuid } from "../ids";

export class OperationIdKeeper {
  private id: string;
  private content: string | null = null;

  constructor(private readonly draw: () => string = newUuid) {
    this.id = draw();
  }

  /** The id for a request with this content (any stable text, such as its JSON); changed content draws a new id. */
  idFor(content: string): string {
    if (this.content !== null && this.content !== content) this.id = this.draw();
    this.content = content;
    return this.id;
  }

  /** After a success or a definite rejection: the next request is a new operation. */
  renew(): void {
    this.id = this.draw();
    this.content = null;
  }

  /** Settles after a failed attempt: a definite rejection renews, an unknown outcome keeps the id. */
  settleFailure(error: unknown): void {
    if (isDefiniteRejection(error)) this.renew();
  }
}

/** The service refused the request (4xx), or it was refused before sending: its outcome is known. */
export function isDefiniteRejection(error: unknown): boolean {
  if (isRefusedInput(error)) return true;
  return isApiClientError(error) && error.status >= 400 && error.status <= 499;
}

/**
 * Runs one write under the keeper: the id follows the request's content, a
 * success or a definite rejection draws a new one, an unknown outcome keeps it
 * for the retry.
 */
export async function writeOnce<T>(keeper: OperationIdKeeper, content: unknown, write: (operationId: string) => Promise<T>): Promise<T> {
  const operationId = keeper.idFor(canonicalJson(content));
  try {
    const result = await write(operationId);
    keeper.renew();
    return result;
  } catch (reason) {
    keeper.settleFailure(reason);
    throw reason;
  }
}
