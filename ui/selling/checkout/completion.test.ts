import { describe, expect, it, vi } from "vitest";
import { ApiClientError } from "../../core/api/errors";
import { RecordValidationError } from "../../core/records/common";
import type { SaleInput } from "../../core/records/counter";
import { fingerprint, ids, saleInput } from "../../test/recordFixtures";
import type { CartLine } from "../sale/saleContracts";
import { line } from "../sale/saleFixtures";
import { completedSale, fakeClient, networkDown, otherFingerprint, quote } from "./checkoutFakes";
import { COMPLETION_TEXT, runCompletion, settleFailure, type CompletionAttempt, type PendingCompletion } from "./completion";
import type { PaymentRow } from "./payments";

const input = saleInput() as SaleInput;
const rows: PaymentRow[] = [{ id: "r1", method: "cash", amount: "100.00", tenderedAmount: "150", reference: "" }];
const lines: CartLine[] = [line()];

function attempt(client: ReturnType<typeof fakeClient>, overrides: Partial<CompletionAttempt> = {}) {
  const recorded: PendingCompletion[] = [];
  const storeQuote = vi.fn();
  const value: CompletionAttempt = {
    client,
    organizationId: ids.org,
    pending: null,
    operationId: ids.operation,
    sale: { saleKey: "key-1", buildSaleInput: () => input, heldSaleId: null, lines, storeQuote },
    currentSaleKey: () => "key-1",
    confirmedFingerprint: fingerprint,
    rows,
    recordPending: (pending) => recorded.push(pending),
    ...overrides,
  };
  return { value, recorded, storeQuote };
}

const expectedRequest = {
  operationId: ids.operation,
  ...input,
  payments: [{ method: "cash", amount: "100.00", tenderedAmount: "150" }],
  offlineExpectedTotal: "100.0000",
  expectedQuoteFingerprint: fingerprint,
};

describe("completing a sale", () => {
  it("verifies the price, records the request before sending it, and sends it whole", async () => {
    const client = fakeClient();
    const { value, recorded } = attempt(client);
    client.completeSale.mockImplementation(async () => {
      expect(recorded).toHaveLength(1);
      return completedSale();
    });
    const result = await runCompletion(value);
    expect(result.kind).toBe("completed");
    expect(client.previewPricing).toHaveBeenCalledWith(ids.org, input);
    // The lines go along as the cashier saw them, for a sale kept on this computer.
    expect(client.completeSale).toHaveBeenCalledWith(ids.org, expectedRequest, [
      expect.objectContaining({ variantId: lines[0]!.item.variantId, productName: lines[0]!.item.productName, code: lines[0]!.item.code }),
    ]);
    expect(recorded[0]).toEqual({ heldSaleId: null, request: expectedRequest, lines });
  });

  it("a resumed held sale is updated to the charged lines, then completed through the held sale", async () => {
    const client = fakeClient();
    const order: string[] = [];
    client.updateHeldSale.mockImplementation(async () => (order.push("update"), completedSale({ status: "held" })));
    client.completeHeldSale.mockImplementation(async () => (order.push("complete"), completedSale()));
    const { value } = attempt(client, { sale: { ...attempt(client).value.sale, heldSaleId: ids.sale } });
    await runCompletion(value);
    expect(order).toEqual(["update", "complete"]);
    expect(client.updateHeldSale).toHaveBeenCalledWith(ids.org, ids.sale, input);
    expect(client.completeHeldSale).toHaveBeenCalledWith(ids.org, ids.sale, {
      operationId: ids.operation,
      payments: expectedRequest.payments,
      expectedQuoteFingerprint: fingerprint,
    });
    expect(client.completeSale).not.toHaveBeenCalled();
  });

  it.each([
    {
      case: "the price changed since the cashier saw it",
      reply: quote("120.0000", otherFingerprint),
      key: "key-1",
      message: COMPLETION_TEXT.priceChanged,
      total: "120.0000",
      stored: true,
    },
    {
      case: "the cart changed while verifying",
      reply: quote("100.0000"),
      key: "key-2",
      message: COMPLETION_TEXT.saleChanged,
      total: undefined,
      stored: false,
    },
    {
      case: "the reply carries no fingerprint",
      reply: quote("100.0000", null),
      key: "key-1",
      message: COMPLETION_TEXT.unverified,
      total: undefined,
      stored: false,
    },
  ])("nothing is sent when $case", async ({ reply, key, message, total, stored }) => {
    const client = fakeClient();
    client.previewPricing.mockResolvedValue(reply);
    const { value, recorded, storeQuote } = attempt(client, { currentSaleKey: () => key });
    expect(await runCompletion(value)).toEqual({ kind: "stopped", message, ...(total ? { total } : {}) });
    expect(recorded).toHaveLength(0);
    expect(client.completeSale).not.toHaveBeenCalled();
    expect(client.updateHeldSale).not.toHaveBeenCalled();
    if (stored) expect(storeQuote).toHaveBeenCalledWith(reply, "key-1");
    else expect(storeQuote).not.toHaveBeenCalled();
  });

  it("a retry of a pending completion resends the identical request without verifying again", async () => {
    const client = fakeClient();
    client.completeSale.mockRejectedValueOnce(networkDown());
    const first = attempt(client);
    expect((await runCompletion(first.value)).kind).toBe("failed");
    const pending = first.recorded[0]!;
    // The rows on screen no longer matter: the kept request is what goes out again.
    const retry = attempt(client, { pending, operationId: "another-id", rows: [] });
    expect((await runCompletion(retry.value)).kind).toBe("completed");
    expect(client.previewPricing).toHaveBeenCalledTimes(1);
    expect(client.completeSale.mock.calls.map((call) => call[1])).toEqual([expectedRequest, expectedRequest]);
  });

  it("a sale kept on this computer answers a local receipt with the operation id as reference", async () => {
    const client = fakeClient();
    client.completeSale.mockResolvedValue({ offlinePending: true });
    const result = await runCompletion(attempt(client).value);
    expect(result).toMatchObject({ kind: "offline", receipt: { operationId: ids.operation, total: "100.0000", lines } });
  });
});

describe("settling a failed completion", () => {
  it.each([
    {
      case: "network failure after sending",
      error: networkDown(),
      pending: true,
      rejected: false,
      conflict: false,
      stillPending: true,
      message: COMPLETION_TEXT.unconfirmed,
    },
    {
      case: "server error after sending",
      error: new ApiClientError(500, "internal", "Error interno."),
      pending: true,
      rejected: false,
      conflict: false,
      stillPending: true,
      message: COMPLETION_TEXT.unconfirmed,
    },
    {
      case: "refused offline storage",
      error: new Error("Offline sólo permite una venta de contado en efectivo."),
      pending: true,
      rejected: false,
      conflict: false,
      stillPending: true,
      message: COMPLETION_TEXT.unconfirmed,
    },
    {
      case: "stale sale (409)",
      error: new ApiClientError(409, "stale_quote", "El precio cambió."),
      pending: true,
      rejected: true,
      conflict: true,
      stillPending: false,
      message: "El precio cambió.",
    },
    {
      case: "invalid sale (422)",
      error: new ApiClientError(422, "invalid", "Sin existencias."),
      pending: true,
      rejected: true,
      conflict: false,
      stillPending: false,
      message: "Sin existencias.",
    },
    {
      case: "refused before sending",
      error: new RecordValidationError("input", [{ path: "payments", message: "Una venta admite máximo 10 pagos." }]),
      pending: true,
      rejected: true,
      conflict: false,
      stillPending: false,
      message: "payments: Una venta admite máximo 10 pagos.",
    },
    {
      case: "verification failed before recording",
      error: networkDown(),
      pending: false,
      rejected: false,
      conflict: false,
      stillPending: false,
      message: "Failed to fetch",
    },
    {
      case: "a failure without text",
      error: new Error(""),
      pending: false,
      rejected: false,
      conflict: false,
      stillPending: false,
      message: COMPLETION_TEXT.failed,
    },
  ])("$case", ({ case: _case, error, pending, ...expected }) => {
    expect(settleFailure(error, pending)).toEqual(expected);
  });
});
