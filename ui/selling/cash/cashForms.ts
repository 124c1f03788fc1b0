// The open, movement and close forms and the requests they become. Each
// request is checked before sending (a refused request never leaves the
// screen) and carries the operation id its keeper holds for exactly that
// content, so a retry after a lost reply is harmless and a changed request is
// never swallowed as a replay of the previous one.
import { errorText } from "../../core/actions/errorText";
import type { OperationIdKeeper } from "../../core/actions/operationIds";
import {
  validateCashMovementInput,
  validateCloseCashSessionInput,
  validateOpenCashSessionInput,
  type CashMovementInput,
  type CloseCashSessionInput,
  type OpenCashSessionInput,
} from "../../core/records/cash";
import { isRefusedInput } from "../../core/records/common";
import { MOVEMENT_REASONS, type MovementReason, type MovementType } from "./cashFormat";

export const ACTION_FAILED = "No fue posible completar la operación.";

export interface OpenForm {
  openingAmount: string;
  note: string;
}

export interface MovementForm {
  type: MovementType;
  reasonCode: MovementReason;
  amount: string;
  note: string;
}

export interface CloseForm {
  countedCash: string;
  note: string;
}

export const INITIAL_OPEN_FORM: OpenForm = { openingAmount: "0", note: "" };
export const INITIAL_CLOSE_FORM: CloseForm = { countedCash: "", note: "" };

/** "Entrada" or "Salida": its type with its first reason; amount and note as they were. */
export function movementFormFor(type: MovementType, previous?: Pick<MovementForm, "amount" | "note">): MovementForm {
  return { type, reasonCode: MOVEMENT_REASONS[type][0] ?? "other", amount: previous?.amount ?? "", note: previous?.note ?? "" };
}

// Stands in for the operation id while the content is checked; the real id is
// chosen from the normal form, which is what the service would compare.
const CHECK_ID = "00000000-0000-4000-8000-000000000000";

function withKeptId<T extends { operationId: string }>(
  keeper: OperationIdKeeper,
  validate: (input: T) => T,
  content: Omit<T, "operationId">,
  scope: Record<string, string> = {},
): T {
  const { operationId: _check, ...normal } = validate({ ...content, operationId: CHECK_ID } as T);
  const operationId = keeper.idFor(JSON.stringify({ ...scope, ...normal }));
  return { ...normal, operationId } as T;
}

export function buildOpenRequest(keeper: OperationIdKeeper, form: OpenForm, branchId: string, registerId: string): OpenCashSessionInput {
  return withKeptId<OpenCashSessionInput>(keeper, validateOpenCashSessionInput, {
    branchId,
    registerId,
    openingAmount: form.openingAmount,
    note: form.note,
  });
}

export function buildMovementRequest(keeper: OperationIdKeeper, form: MovementForm, cashSessionId: string): CashMovementInput {
  return withKeptId<CashMovementInput>(keeper, validateCashMovementInput, {
    cashSessionId,
    type: form.type,
    amount: form.amount,
    reasonCode: form.reasonCode,
    note: form.note,
  });
}

/** The session is part of what is compared: the same count for another session is another operation. */
export function buildCloseRequest(keeper: OperationIdKeeper, form: CloseForm, sessionId: string): CloseCashSessionInput {
  return withKeptId<CloseCashSessionInput>(
    keeper,
    validateCloseCashSessionInput,
    { countedCash: form.countedCash, note: form.note },
    { sessionId },
  );
}

/**
 * Builds and sends one write. A success or a definite rejection (refused
 * before sending, or a 4xx) draws the next id; an unknown outcome (no
 * connection, a 5xx) keeps it for the retry.
 */
export async function submitWithKeeper<Request, Reply>(
  keeper: OperationIdKeeper,
  build: () => Request,
  send: (request: Request) => Promise<Reply>,
): Promise<Reply> {
  let reply: Reply;
  try {
    reply = await send(build());
  } catch (error) {
    keeper.settleFailure(error);
    throw error;
  }
  keeper.renew();
  return reply;
}

/** The Spanish message of every broken rule, the service's message, or the screen's fallback. */
export function actionErrorText(error: unknown): string {
  return errorText(error, ACTION_FAILED);
}

export type FieldErrors = Partial<Record<string, string>>;

/** Messages of a refused request by form member (amount, note, ...). */
export function fieldErrorsOf(error: unknown): FieldErrors {
  if (!isRefusedInput(error)) return {};
  const errors: FieldErrors = {};
  for (const issue of error.issues) {
    const member = issue.path.split(".")[0] ?? "";
    errors[member] ??= issue.message;
  }
  return errors;
}
