// Cash sessions of a register, their movements and the requests that open,
// move and close them.
import { z } from "zod";
import {
  DecimalAmount,
  DecimalText,
  Identifier,
  NonNegativeInteger,
  optionalText,
  Page,
  parseRecord,
  positiveAmount,
  Timestamp,
  validateInput,
} from "./common";

export const CashSessionSummary = z.object({
  openingAmount: DecimalText,
  ticketCount: NonNegativeInteger,
  salesTotal: DecimalText,
  payments: z.object({
    cash: DecimalText,
    card: DecimalText,
    bankTransfer: DecimalText,
    other: DecimalText,
    customerCredit: DecimalText,
    total: DecimalText,
  }),
  customerPayments: DecimalText,
  supplierPayments: DecimalText,
  manualIn: DecimalText,
  manualOut: DecimalText,
  // Null while the service hides the expected cash from this user.
  expectedCash: DecimalText.nullable(),
});
export type CashSessionSummary = z.infer<typeof CashSessionSummary>;

export const CashSession = z.object({
  id: Identifier,
  organizationId: Identifier,
  branchId: Identifier,
  registerId: Identifier,
  branchName: z.string(),
  registerName: z.string(),
  status: z.enum(["open", "closed"]),
  openedByUserId: Identifier,
  openedByName: z.string(),
  openedAt: Timestamp,
  openingAmount: DecimalText,
  closedByUserId: Identifier.nullable(),
  closedByName: z.string().nullable(),
  closedAt: Timestamp.nullable(),
  expectedCash: DecimalText.nullable(),
  countedCash: DecimalText.nullable(),
  difference: DecimalText.nullable(),
  closeMode: z.enum(["blind", "transparent"]).nullable(),
  openingNote: z.string().nullable(),
  closingNote: z.string().nullable(),
  createdAt: Timestamp,
  updatedAt: Timestamp,
  replayed: z.boolean(),
  summary: CashSessionSummary,
});
export type CashSession = z.infer<typeof CashSession>;

export const CashMovementType = z.enum(["sale_cash", "customer_payment", "supplier_payment", "manual_in", "manual_out"]);
export const CashReasonCode = z.enum([
  "sale",
  "customer_payment",
  "supplier_payment",
  "cash_added",
  "expense",
  "withdrawal",
  "change_fund",
  "other",
]);
export type CashReasonCode = z.infer<typeof CashReasonCode>;

export const CashMovement = z.object({
  id: Identifier,
  organizationId: Identifier,
  branchId: Identifier,
  registerId: Identifier,
  cashSessionId: Identifier,
  type: CashMovementType,
  direction: z.enum(["in", "out"]),
  amount: DecimalText,
  reasonCode: CashReasonCode,
  note: z.string().nullable(),
  referenceType: z.string().nullable(),
  referenceId: Identifier.nullable(),
  referenceFolio: z.string().nullable(),
  performedByUserId: Identifier,
  performedByName: z.string(),
  operationId: Identifier,
  createdAt: Timestamp,
  replayed: z.boolean(),
});
export type CashMovement = z.infer<typeof CashMovement>;

export const CashSessionDetail = CashSession.extend({ movements: z.array(CashMovement) });
export type CashSessionDetail = z.infer<typeof CashSessionDetail>;

/** Reply of `getCurrentCash`: the open session of the register, or null. */
export const CurrentCash = CashSession.nullable();

export const CashSessionPage = Page(CashSession);
export type CashSessionPage = z.infer<typeof CashSessionPage>;

/** Movement page: rows validated, the cursor kept as the service sent it. */
export const CashMovementPage = z.object({ data: z.array(CashMovement), nextCursor: z.unknown() });
export type CashMovementPage = z.infer<typeof CashMovementPage>;

// ---- requests ---------------------------------------------------------------

const Note = optionalText(1000);

export const OpenCashSessionInput = z.object({
  operationId: Identifier,
  branchId: Identifier,
  registerId: Identifier,
  openingAmount: DecimalAmount,
  note: Note,
});
export type OpenCashSessionInput = z.infer<typeof OpenCashSessionInput>;

export const CashMovementInput = z
  .object({
    operationId: Identifier,
    cashSessionId: Identifier,
    type: z.enum(["manual_in", "manual_out"]),
    amount: positiveAmount("El monto debe ser mayor que cero."),
    reasonCode: z.enum(["cash_added", "expense", "withdrawal", "change_fund", "other"]),
    note: Note,
  })
  .superRefine((input, ctx) => {
    if (input.reasonCode === "other" && input.note === undefined) {
      ctx.addIssue({ code: "custom", path: ["note"], message: "La razón other requiere una nota." });
    }
  });
export type CashMovementInput = z.infer<typeof CashMovementInput>;

export const CloseCashSessionInput = z.object({
  operationId: Identifier,
  countedCash: DecimalAmount,
  note: Note,
});
export type CloseCashSessionInput = z.infer<typeof CloseCashSessionInput>;

export interface CashSessionQuery {
  branchId?: string;
  registerId?: string;
  status?: "open" | "closed";
  limit?: number;
  cursor?: string;
}

export interface CashMovementQuery {
  limit?: number;
  cursor?: string;
}

export const parseCashSession = (value: unknown): CashSession => parseRecord(CashSession, value);
export const parseCurrentCash = (value: unknown): CashSession | null => parseRecord(CurrentCash, value);
export const parseCashSessionDetail = (value: unknown): CashSessionDetail => parseRecord(CashSessionDetail, value);
export const parseCashMovement = (value: unknown): CashMovement => parseRecord(CashMovement, value);
export const validateOpenCashSessionInput = (input: z.input<typeof OpenCashSessionInput>): OpenCashSessionInput =>
  validateInput(OpenCashSessionInput, input);
export const validateCashMovementInput = (input: z.input<typeof CashMovementInput>): CashMovementInput =>
  validateInput(CashMovementInput, input);
export const validateCloseCashSessionInput = (input: z.input<typeof CloseCashSessionInput>): CloseCashSessionInput =>
  validateInput(CloseCashSessionInput, input);
