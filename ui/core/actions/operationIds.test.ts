import { describe, expect, it } from "vitest";
import { ApiClientError } from "../api/errors";
import { RecordValidationError } from "../records/common";
import { OperationIdKeeper, writeOnce } from "./operationIds";

function keeper() {
  let drawn = 0;
  return new OperationIdKeeper(() => `id-${++drawn}`);
}

const lost = new TypeError("Failed to fetch");
const refused = new RecordValidationError("input", [{ path: "amount", message: "Monto inválido." }]);

describe("operation id keeper", () => {
  // Each row: the first attempt's outcome, whether the retry changes the request, the id the retry must use.
  it.each([
    ["a lost reply keeps the id for the same request", lost, false, "id-1"],
    ["a 5xx keeps the id", new ApiClientError(503, "unavailable", "Servicio no disponible."), false, "id-1"],
    ["a lost reply followed by a changed request draws a new id", lost, true, "id-2"],
    ["a definite 4xx draws a new id", new ApiClientError(409, "conflict", "Conflicto."), false, "id-2"],
    ["a request refused before sending draws a new id", refused, false, "id-2"],
    ["success draws a new id", null, false, "id-2"],
  ])("%s", async (_name, failure, changed, expected) => {
    const ids = keeper();
    const sent: string[] = [];
    const write = (outcome: unknown) => async (id: string) => {
      sent.push(id);
      if (outcome) throw outcome;
      return "ok";
    };
    await writeOnce(ids, { amount: "10.0000" }, write(failure)).catch(() => undefined);
    await writeOnce(ids, { amount: changed ? "12.0000" : "10.0000" }, write(null));
    expect(sent).toEqual(["id-1", expected]);
  });

  it("treats a request with its members in another order as the same request", async () => {
    const ids = keeper();
    const sent: string[] = [];
    await writeOnce(ids, { a: 1, b: 2 }, async (id) => {
      sent.push(id);
      throw lost;
    }).catch(() => undefined);
    await writeOnce(ids, { b: 2, a: 1 }, async (id) => sent.push(id));
    expect(sent).toEqual(["id-1", "id-1"]);
  });
});
