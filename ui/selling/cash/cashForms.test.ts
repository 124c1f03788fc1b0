import { describe, expect, it } from "vitest";
import { ApiClientError } from "../../core/api/errors";
import { OperationIdKeeper } from "../../core/actions/operationIds";
import { ids } from "../../test/recordFixtures";
import {
  actionErrorText,
  buildCloseRequest,
  buildMovementRequest,
  buildOpenRequest,
  fieldErrorsOf,
  movementFormFor,
  submitWithKeeper,
  type MovementForm,
} from "./cashForms";

function countingKeeper() {
  let drawn = 0;
  return new OperationIdKeeper(() => `00000000-0000-4000-8000-${String(++drawn).padStart(12, "0")}`);
}

function refusal(build: () => unknown): { message: string; fields: ReturnType<typeof fieldErrorsOf> } | null {
  try {
    build();
    return null;
  } catch (error) {
    return { message: actionErrorText(error), fields: fieldErrorsOf(error) };
  }
}

const movement = (overrides: Partial<MovementForm>): MovementForm => ({ ...movementFormFor("manual_out"), amount: "50", ...overrides });

describe("cash requests", () => {
  it.each([
    ["opening float 0", () => buildOpenRequest(countingKeeper(), { openingAmount: "0", note: "" }, ids.branch, ids.register), null],
    [
      "opening float with 4 decimals, trimmed",
      () => buildOpenRequest(countingKeeper(), { openingAmount: " 1500.1234 ", note: "" }, ids.branch, ids.register),
      null,
    ],
    [
      "negative opening float",
      () => buildOpenRequest(countingKeeper(), { openingAmount: "-5", note: "" }, ids.branch, ids.register),
      "openingAmount",
    ],
    [
      "opening float with 5 decimals",
      () => buildOpenRequest(countingKeeper(), { openingAmount: "1.12345", note: "" }, ids.branch, ids.register),
      "openingAmount",
    ],
    ["movement of 0", () => buildMovementRequest(countingKeeper(), movement({ amount: "0.00" }), ids.session), "amount"],
    [
      "movement reason other with blank note",
      () => buildMovementRequest(countingKeeper(), movement({ reasonCode: "other", note: "   " }), ids.session),
      "note",
    ],
    [
      "movement reason other with a note",
      () => buildMovementRequest(countingKeeper(), movement({ reasonCode: "other", note: "Garrafón" }), ids.session),
      null,
    ],
    ["note over 1000 characters", () => buildMovementRequest(countingKeeper(), movement({ note: "x".repeat(1001) }), ids.session), "note"],
    ["blank counted cash", () => buildCloseRequest(countingKeeper(), { countedCash: " ", note: "" }, ids.session), "countedCash"],
  ])("%s", (_name, build, brokenMember) => {
    const refused = refusal(build);
    expect(refused === null ? null : Object.keys(refused.fields)).toEqual(brokenMember === null ? null : [brokenMember]);
  });

  it("refuses with the rules' own Spanish messages", () => {
    expect(refusal(() => buildMovementRequest(countingKeeper(), movement({ amount: "0" }), ids.session))?.message).toBe(
      "El monto debe ser mayor que cero.",
    );
    expect(refusal(() => buildMovementRequest(countingKeeper(), movement({ reasonCode: "other", note: "" }), ids.session))?.message).toBe(
      "La razón other requiere una nota.",
    );
  });

  it("sends trimmed text and leaves a blank note out", () => {
    const keeper = countingKeeper();
    expect(buildOpenRequest(keeper, { openingAmount: " 0 ", note: "  " }, ids.branch, ids.register)).toEqual({
      operationId: "00000000-0000-4000-8000-000000000001",
      branchId: ids.branch,
      registerId: ids.register,
      openingAmount: "0",
    });
    expect(buildCloseRequest(keeper, { countedCash: "100", note: "  Sobró cambio " }, ids.session).note).toBe("Sobró cambio");
  });

  it("offers each direction its own reasons, the first one preselected", () => {
    expect(movementFormFor("manual_in")).toMatchObject({ type: "manual_in", reasonCode: "cash_added" });
    expect(movementFormFor("manual_out", { amount: "12", note: "n" })).toEqual({
      type: "manual_out",
      reasonCode: "expense",
      amount: "12",
      note: "n",
    });
  });
});

describe("operation ids of cash writes", () => {
  const send = (outcome: unknown) => async () => {
    if (outcome instanceof Error) throw outcome;
    return outcome;
  };

  it.each([
    ["a lost connection keeps the id for the retry", new TypeError("Failed to fetch"), true],
    ["a 5xx keeps the id for the retry", new ApiClientError(503, "unavailable", "Servicio no disponible."), true],
    ["a 4xx rejection draws a new id", new ApiClientError(422, "insufficient_cash", "No hay suficiente efectivo."), false],
    ["a success draws a new id", { ok: true }, false],
  ])("%s", async (_name, outcome, sameId) => {
    const keeper = countingKeeper();
    const build = () => buildMovementRequest(keeper, movement({}), ids.session);
    const first = build().operationId;
    await submitWithKeeper(keeper, build, send(outcome)).catch(() => undefined);
    expect(build().operationId === first).toBe(sameId);
  });

  it("a failed request changed before the retry gets a new id, and changing it back does not reuse the old one", async () => {
    const keeper = countingKeeper();
    const sent: string[] = [];
    const attempt = (amount: string) =>
      submitWithKeeper(
        keeper,
        () => buildMovementRequest(keeper, movement({ amount }), ids.session),
        async (request) => {
          sent.push(request.operationId);
          throw new TypeError("Failed to fetch");
        },
      ).catch(() => undefined);
    await attempt("50");
    await attempt("50");
    await attempt("60");
    await attempt("50");
    expect(sent[0]).toBe(sent[1]);
    expect(new Set([sent[1], sent[2], sent[3]]).size).toBe(3);
  });

  it("a request refused before sending draws a new id", async () => {
    const keeper = countingKeeper();
    const before = buildCloseRequest(keeper, { countedCash: "10", note: "" }, ids.session).operationId;
    await submitWithKeeper(keeper, () => buildCloseRequest(keeper, { countedCash: "-1", note: "" }, ids.session), send({})).catch(
      () => undefined,
    );
    expect(buildCloseRequest(keeper, { countedCash: "10", note: "" }, ids.session).operationId).not.toBe(before);
  });

  it("the same count for another session is another operation", () => {
    const keeper = countingKeeper();
    const first = buildCloseRequest(keeper, { countedCash: "10", note: "" }, ids.session).operationId;
    expect(buildCloseRequest(keeper, { countedCash: "10", note: "" }, ids.sale).operationId).not.toBe(first);
  });
});
