import { describe, expect, it } from "vitest";
import { ApiClientError } from "../api/errors";
import { RecordValidationError } from "../records/common";
import { validateCreditPaymentInput } from "../records/customers";
import { errorText, serviceErrorText } from "./errorText";

function refused(): RecordValidationError {
  try {
    validateCreditPaymentInput({ operationId: "x", branchId: "y", registerId: null, method: "cash", amount: "0" });
  } catch (reason) {
    if (reason instanceof RecordValidationError) return reason;
  }
  throw new Error("the request was not refused");
}

describe("error line text", () => {
  it.each([
    [
      "the service's message",
      new ApiClientError(409, "cash_session_closed", "La caja no tiene un turno abierto."),
      "La caja no tiene un turno abierto.",
    ],
    ["a lost connection speaks through the fallback", new TypeError("Failed to fetch"), "Respaldo."],
    ["the transport's own wording too", new Error("Transferred a partial file"), "Respaldo."],
    ["something that is not an error", "boom", "Respaldo."],
  ])("%s", (_name, reason, text) => {
    expect(serviceErrorText(reason, "Respaldo.")).toBe(text);
  });

  it("a refused request lists its broken rules in both", () => {
    const reason = refused();
    expect(serviceErrorText(reason, "Respaldo.")).toBe(errorText(reason, "Respaldo."));
    expect(serviceErrorText(reason, "Respaldo.")).toContain("El abono debe ser mayor que cero.");
  });
});
