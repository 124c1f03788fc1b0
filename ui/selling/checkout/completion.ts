// Completing a sale exactly once. The price is verified again just before
// sending, and only if it is still the amount the cashier confirmed; from the
// moment the request is recorded it is kept unchanged until the service's
// answer is known, so a retry after a lost reply resends the very same
// operation instead of charging the customer a second time.
import type { z } from "zod";
import { isApiClientError } from "../../core/api/errors";
import type { OfflineClient } from "../../core/offline/engine";
import type { LineDescription } from "../../core/offline/keptSales";
import { isDefiniteRejection } from "../../core/actions/operationIds";
import type { CompleteSaleRequest, PricingQuote, SaleInput } from "../../core/records/counter";
import type { Sale } from "../../core/records/sales";
import type { CartLine } from "../sale/saleContracts";
import { buildPaymentInputs, type PaymentRow } from "./payments";

export const COMPLETION_TEXT = {
  saleChanged: "La venta cambió. Revisa el total actualizado y confirma de nuevo.",
  priceChanged: "El precio cambió. Actualizamos el total; revisa el pago y confirma de nuevo.",
  totalRefreshed: "Actualizamos el total. Revisa el pago y confirma de nuevo.",
  unverified: "No pudimos verificar el precio. Conecta el equipo y reintenta.",
  unconfirmed: "No pudimos confirmar el resultado. Reintenta esta misma venta; no vuelvas a cobrar al cliente.",
  failed: "No pudimos cobrar. Revisa los datos y reintenta.",
  offlineSaved: "Venta guardada en este equipo, pendiente de confirmación. Revisa el estado de sincronización al reconectar.",
} as const;

export type CompleteSaleInput = z.input<typeof CompleteSaleRequest>;

export type CompletionClient = Pick<OfflineClient, "previewPricing" | "completeSale" | "completeHeldSale" | "updateHeldSale">;

/** A completion sent (or about to be) whose outcome is not known yet. */
export interface PendingCompletion {
  heldSaleId: string | null;
  request: CompleteSaleInput;
  /** The cart as it was charged, for a locally stored sale's receipt. */
  lines: readonly CartLine[];
}

/** What checkout reads from the sale screen while completing. */
export interface CompletionSale {
  saleKey: string;
  buildSaleInput(): SaleInput;
  heldSaleId: string | null;
  lines: readonly CartLine[];
  storeQuote(quote: PricingQuote, saleKey: string): void;
}

export interface CompletionAttempt {
  client: CompletionClient;
  organizationId: string;
  /** The completion kept from an earlier attempt: it is resent as it is. */
  pending: PendingCompletion | null;
  /** The id the next new completion is sent with. */
  operationId: string;
  sale: CompletionSale;
  /** The sale key on screen now (it may move while the preview runs). */
  currentSaleKey: () => string;
  /** Fingerprint of the quote whose total the cashier confirmed. */
  confirmedFingerprint: string | null;
  rows: readonly PaymentRow[];
  /** Called once the request is recorded, before it is sent: from here the result is unconfirmed. */
  recordPending: (pending: PendingCompletion) => void;
}

export interface OfflineReceiptData {
  operationId: string;
  total: string;
  lines: readonly CartLine[];
}

export type CompletionResult =
  | { kind: "completed"; sale: Sale; pending: PendingCompletion }
  | { kind: "offline"; receipt: OfflineReceiptData; pending: PendingCompletion }
  /** Nothing was sent: the cashier must look at the sale again. `total` is set when the rows start over for it. */
  | { kind: "stopped"; message: string; total?: string }
  | { kind: "failed"; error: unknown };

/** The lines as the cashier saw them: kept beside a sale stored on this computer, to show it and find its products again. */
export function describeLines(lines: readonly CartLine[]): LineDescription[] {
  return lines.map(({ item }) => ({
    variantId: item.variantId,
    productName: item.productName,
    variantName: item.variantName,
    code: item.code,
    unitName: item.unitName,
  }));
}

const isOfflinePending = (answer: unknown): answer is { offlinePending: true } =>
  typeof answer === "object" && answer !== null && (answer as { offlinePending?: unknown }).offlinePending === true;

async function send(
  client: CompletionClient,
  organizationId: string,
  pending: PendingCompletion,
): Promise<Sale | { offlinePending: true }> {
  const { request, heldSaleId } = pending;
  if (heldSaleId !== null) {
    return client.completeHeldSale(organizationId, heldSaleId, {
      operationId: request.operationId,
      payments: request.payments,
      expectedQuoteFingerprint: request.expectedQuoteFingerprint,
    });
  }
  return client.completeSale(organizationId, request, describeLines(pending.lines));
}

/** Verifies the price and records the request; null result means the request is ready in `pending`. */
async function prepare(attempt: CompletionAttempt): Promise<PendingCompletion | CompletionResult> {
  const { client, organizationId, sale } = attempt;
  const input = sale.buildSaleInput();
  const startKey = sale.saleKey;
  const quote = await client.previewPricing(organizationId, input);
  const fingerprint = quote.quoteFingerprint;
  if (!fingerprint) return { kind: "stopped", message: COMPLETION_TEXT.unverified };
  if (attempt.currentSaleKey() !== startKey) return { kind: "stopped", message: COMPLETION_TEXT.saleChanged };
  sale.storeQuote(quote, startKey);
  if (fingerprint !== attempt.confirmedFingerprint) {
    return { kind: "stopped", message: COMPLETION_TEXT.priceChanged, total: quote.total };
  }
  const payments = buildPaymentInputs(attempt.rows);
  // The held sale must hold exactly the lines being charged.
  if (sale.heldSaleId !== null) await client.updateHeldSale(organizationId, sale.heldSaleId, input);
  const pending: PendingCompletion = {
    heldSaleId: sale.heldSaleId,
    request: {
      operationId: attempt.operationId,
      ...input,
      payments,
      offlineExpectedTotal: quote.total,
      expectedQuoteFingerprint: fingerprint,
    },
    lines: sale.lines,
  };
  attempt.recordPending(pending);
  return pending;
}

/**
 * One press of "Completar venta" (or "Reintentar la misma venta"). Never
 * throws: a failure comes back as `failed` with the error, to be settled
 * with `settleFailure`.
 */
export async function runCompletion(attempt: CompletionAttempt): Promise<CompletionResult> {
  try {
    let pending = attempt.pending;
    if (pending === null) {
      const prepared = await prepare(attempt);
      if ("kind" in prepared) return prepared;
      pending = prepared;
    }
    const answer = await send(attempt.client, attempt.organizationId, pending);
    if (isOfflinePending(answer)) {
      const { request } = pending;
      return {
        kind: "offline",
        pending,
        receipt: { operationId: request.operationId, total: request.offlineExpectedTotal ?? "0.0000", lines: pending.lines },
      };
    }
    return { kind: "completed", sale: answer, pending };
  } catch (error) {
    return { kind: "failed", error };
  }
}

export interface FailureSettlement {
  /** The service refused the sale, or it never left: the pending completion goes and a new id is drawn. */
  rejected: boolean;
  /** The service found the sale out of date: prices and stock are refreshed. */
  conflict: boolean;
  /** Whether a completion is still waiting for its outcome afterwards. */
  stillPending: boolean;
  message: string;
}

/** How a failed attempt ends, given whether a completion had been recorded. */
export function settleFailure(error: unknown, pendingBefore: boolean): FailureSettlement {
  const rejected = isDefiniteRejection(error);
  const conflict = isApiClientError(error) && error.status === 409;
  const stillPending = pendingBefore && !rejected;
  let message: string;
  if (stillPending) message = COMPLETION_TEXT.unconfirmed;
  else message = error instanceof Error && error.message ? error.message : COMPLETION_TEXT.failed;
  return { rejected, conflict, stillPending, message };
}
