// The kept sales a person reviews: what the host's store lists for review,
// checked, and read into what the panel shows (when, register, lines, total,
// payment, the service's refusal, the next retry and how a conflict was
// settled). The payload is the completion request as the sale screen sent
// it; a payload that does not read as one still lists, without its details.
import { z } from "zod";
import { retryDelay } from "./retryDelay";

const Settlement = z.object({
  outcome: z.enum(["recharged", "discarded"]),
  note: z.string(),
  settledAt: z.string(),
});

const ReviewRow = z.object({
  id: z.string(),
  organizationId: z.string(),
  branchId: z.string(),
  registerId: z.string(),
  kind: z.string(),
  payload: z.unknown(),
  state: z.enum(["pending", "syncing", "synced", "failed", "conflict"]),
  attemptCount: z.number().int(),
  createdAt: z.string(),
  updatedAt: z.string(),
  lastError: z.string().nullable(),
  conflictJson: z.unknown(),
  dependsOn: z.array(z.string()),
  settlement: Settlement.nullable(),
});
type ReviewRow = z.infer<typeof ReviewRow>;

const KeptLine = z.object({
  variantId: z.string(),
  priceMode: z.enum(["retail", "wholesale"]).catch("retail"),
  presentationId: z.string().nullable().catch(null),
  quantity: z.string(),
});
export type KeptLine = z.infer<typeof KeptLine>;

const KeptPayload = z.object({
  branchId: z.string(),
  warehouseId: z.string(),
  registerId: z.string().nullable(),
  priceListId: z.string(),
  lines: z.array(KeptLine),
  payments: z.array(z.object({ method: z.string(), amount: z.string(), tenderedAmount: z.string().optional() })),
  offlineExpectedTotal: z.string().optional(),
});
export type KeptPayload = z.infer<typeof KeptPayload>;

const Refusal = z.object({ status: z.number().int(), code: z.string().nullable().catch(null) });

/** How a line was shown when the sale was kept; the queue itself holds only ids. */
export const LineDescription = z.object({
  variantId: z.string(),
  productName: z.string(),
  variantName: z.string(),
  code: z.string().nullable(),
  unitName: z.string(),
});
export type LineDescription = z.infer<typeof LineDescription>;
export const LineDescriptions = z.array(LineDescription);

/** The cache key under which the lines of a kept sale are described. */
export const describedLinesKey = (operationId: string): string => `kept-sale-lines:${operationId}`;

export type KeptState = ReviewRow["state"];
export type ReviewView = "open" | "settled";

export interface KeptSale {
  /** The local reference (the sale's operation id). */
  id: string;
  organizationId: string;
  branchId: string;
  registerId: string;
  state: KeptState;
  createdAt: string;
  updatedAt: string;
  attemptCount: number;
  /** The completion request, when it reads as one. */
  sale: KeptPayload | null;
  /** The lines as described when kept, by variant; empty when unknown. */
  described: LineDescription[];
  total: string | null;
  /** The service's message for a failed or refused send. */
  message: string | null;
  /** The refusal of a conflict: its HTTP status and code. */
  refusal: { status: number; code: string | null } | null;
  /** When a failed sale may be sent again (ISO text); null when not waiting on a back-off. */
  nextRetryAt: string | null;
  settlement: z.infer<typeof Settlement> | null;
}

function nextRetry(row: ReviewRow): string | null {
  if (row.state !== "failed" || row.attemptCount === 0) return null;
  const since = Date.parse(row.updatedAt);
  if (Number.isNaN(since)) return null;
  return new Date(since + retryDelay(row.attemptCount - 1)).toISOString();
}

function keptSale(row: ReviewRow): KeptSale {
  const payload = KeptPayload.safeParse(row.payload);
  const refusal = Refusal.safeParse(row.conflictJson);
  const sale = payload.success ? payload.data : null;
  return {
    id: row.id,
    organizationId: row.organizationId,
    branchId: row.branchId,
    registerId: row.registerId,
    state: row.state,
    createdAt: row.createdAt,
    updatedAt: row.updatedAt,
    attemptCount: row.attemptCount,
    sale,
    described: [],
    total: sale?.offlineExpectedTotal ?? null,
    message: row.lastError,
    refusal: refusal.success ? refusal.data : null,
    nextRetryAt: nextRetry(row),
    settlement: row.settlement,
  };
}

/** The store's review listing, checked; a reply of another shape is refused as a whole. */
export function readKeptSales(reply: unknown): KeptSale[] {
  return z.array(ReviewRow).parse(reply).map(keptSale);
}

/** The cash received for a kept sale: the tendered amount of its cash payment, else the amount. */
export function cashReceived(sale: KeptPayload): string | null {
  const cash = sale.payments.find((payment) => payment.method === "cash");
  if (!cash) return null;
  return cash.tenderedAmount && cash.tenderedAmount !== "" ? cash.tenderedAmount : cash.amount;
}
