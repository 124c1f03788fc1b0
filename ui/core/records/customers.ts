// Customers: the summary row, the detail with credit and points, the credit
// statement, loyalty settings and the requests of the directory.
import { z } from "zod";
import {
  DateText,
  DecimalAmount,
  DecimalText,
  Identifier,
  Integer,
  NonNegativeInteger,
  Page,
  parseRecord,
  positiveAmount,
  PositiveInteger,
  RecordStatus,
  Timestamp,
  validateInput,
} from "./common";
import { SaleSummary } from "./sales";

export const CustomerSummary = z.object({
  id: Identifier,
  organizationId: Identifier,
  customerCode: z.string(),
  name: z.string(),
  phone: z.string().nullable(),
  email: z.string().nullable(),
  status: RecordStatus,
  creditEnabled: z.boolean(),
  creditLimit: DecimalText,
  currentBalance: DecimalText,
  availableCredit: DecimalText,
  currentPoints: NonNegativeInteger,
  createdAt: Timestamp,
  updatedAt: Timestamp,
});
export type CustomerSummary = z.infer<typeof CustomerSummary>;

export const CustomerSummaryPage = Page(CustomerSummary);

export const CreditMovement = z.object({
  id: Identifier,
  type: z.enum(["charge", "payment", "adjustment_in", "adjustment_out"]),
  amount: DecimalText,
  resultingBalance: DecimalText,
  saleId: Identifier.nullable(),
  folio: z.string().nullable(),
  paymentMethod: z.enum(["cash", "card", "bank_transfer", "other"]).nullable(),
  reference: z.string().nullable(),
  note: z.string().nullable(),
  performedByUserId: Identifier,
  performedByName: z.string(),
  operationId: Identifier,
  createdAt: Timestamp,
  replayed: z.boolean(),
});
export type CreditMovement = z.infer<typeof CreditMovement>;

export const PointsMovement = z.object({
  id: Identifier,
  type: z.enum(["earn", "redeem"]),
  points: PositiveInteger,
  resultingPoints: NonNegativeInteger,
  monetaryValue: DecimalText,
  saleId: Identifier.nullable(),
  folio: z.string().nullable(),
  performedByUserId: Identifier,
  performedByName: z.string(),
  createdAt: Timestamp,
});
export type PointsMovement = z.infer<typeof PointsMovement>;

export const CustomerDetail = CustomerSummary.extend({
  birthday: DateText.nullable(),
  notes: z.string().nullable(),
  creditTermDays: Integer.nullable(),
  totalPurchased: DecimalText,
  lastPurchaseAt: Timestamp.nullable(),
  ticketCount: NonNegativeInteger,
  recentSales: z.array(SaleSummary),
  creditMovements: z.array(CreditMovement),
  pointsMovements: z.array(PointsMovement),
});
export type CustomerDetail = z.infer<typeof CustomerDetail>;

export const CustomerStatementPage = z.object({
  customer: CustomerSummary,
  data: z.array(CreditMovement),
  nextCursor: z.string().nullable(),
});
export type CustomerStatementPage = z.infer<typeof CustomerStatementPage>;

export const LoyaltySettings = z.object({
  organizationId: Identifier,
  enabled: z.boolean(),
  spendAmount: DecimalText,
  pointsEarned: Integer,
  redemptionValue: DecimalText,
  minimumRedemption: Integer.nullable(),
  updatedAt: Timestamp,
});
export type LoyaltySettings = z.infer<typeof LoyaltySettings>;

// ---- requests ---------------------------------------------------------------

export const CustomerInput = z.object({
  name: z.string().trim().min(1, "Escribe el nombre.").max(200, "El nombre admite máximo 200 caracteres."),
  phone: z
    .string()
    .trim()
    .min(3, "El teléfono debe tener entre 3 y 40 caracteres.")
    .max(40, "El teléfono debe tener entre 3 y 40 caracteres.")
    .nullable()
    .optional(),
  email: z
    .string()
    .trim()
    .max(320, "El correo admite máximo 320 caracteres.")
    .pipe(z.email("Escribe un correo válido."))
    .nullable()
    .optional(),
  birthday: DateText.nullable().optional(),
  notes: z.string().max(4000, "Las notas admiten máximo 4000 caracteres.").nullable().optional(),
  status: RecordStatus.default("active"),
  creditEnabled: z.boolean().default(false),
  creditLimit: DecimalAmount.default("0"),
  creditTermDays: z
    .number("El plazo debe ser un número entero de días.")
    .int("El plazo debe ser un número entero de días.")
    .min(0, "El plazo debe estar entre 0 y 3650 días.")
    .max(3650, "El plazo debe estar entre 0 y 3650 días.")
    .nullable()
    .optional(),
});
export type CustomerInput = z.infer<typeof CustomerInput>;

export const CreditPaymentInput = z.object({
  operationId: Identifier,
  branchId: Identifier,
  registerId: Identifier.nullable(),
  method: z.enum(["cash", "card", "bank_transfer", "other"]),
  amount: positiveAmount("El abono debe ser mayor que cero."),
  reference: z.string().min(1).max(200, "La referencia admite máximo 200 caracteres.").optional(),
  note: z.string().min(1).max(1000, "La nota admite máximo 1000 caracteres.").optional(),
});
export type CreditPaymentInput = z.infer<typeof CreditPaymentInput>;

export const LoyaltySettingsInput = z.object({
  enabled: z.boolean(),
  spendAmount: positiveAmount("El importe gastado debe ser mayor que cero."),
  pointsEarned: z
    .number("Los puntos ganados deben ser un número entero.")
    .int("Los puntos ganados deben ser un número entero.")
    .min(1, "Los puntos ganados deben estar entre 1 y 1000000.")
    .max(1_000_000, "Los puntos ganados deben estar entre 1 y 1000000."),
  redemptionValue: positiveAmount("El valor por punto debe ser mayor que cero."),
  minimumRedemption: z
    .number("El canje mínimo debe ser un número entero.")
    .int("El canje mínimo debe ser un número entero.")
    .min(1, "El canje mínimo debe estar entre 1 y 1000000000.")
    .max(1_000_000_000, "El canje mínimo debe estar entre 1 y 1000000000.")
    .nullable(),
});
export type LoyaltySettingsInput = z.infer<typeof LoyaltySettingsInput>;

export interface CustomerListQuery {
  search?: string;
  status?: z.infer<typeof RecordStatus>;
  limit?: number;
  cursor?: string;
}

export const StatementQuery = z
  .object({
    from: Timestamp.optional(),
    to: Timestamp.optional(),
    limit: z.number().int().min(1).max(200).optional(),
    cursor: z.string().optional(),
  })
  .superRefine((query, ctx) => {
    if (query.from !== undefined && query.to !== undefined && Date.parse(query.from) > Date.parse(query.to)) {
      ctx.addIssue({ code: "custom", path: ["from"], message: "El rango de fechas no es válido." });
    }
  });
export type StatementQuery = z.infer<typeof StatementQuery>;

export const parseCustomerSummary = (value: unknown): CustomerSummary => parseRecord(CustomerSummary, value);
export const parseCustomerDetail = (value: unknown): CustomerDetail => parseRecord(CustomerDetail, value);
export const parseCreditMovement = (value: unknown): CreditMovement => parseRecord(CreditMovement, value);
export const parsePointsMovement = (value: unknown): PointsMovement => parseRecord(PointsMovement, value);
export const parseCustomerStatementPage = (value: unknown): CustomerStatementPage => parseRecord(CustomerStatementPage, value);
export const parseLoyaltySettings = (value: unknown): LoyaltySettings => parseRecord(LoyaltySettings, value);
export const validateCustomerInput = (input: z.input<typeof CustomerInput>): CustomerInput => validateInput(CustomerInput, input);
export const validateCreditPaymentInput = (input: z.input<typeof CreditPaymentInput>): CreditPaymentInput =>
  validateInput(CreditPaymentInput, input);
export const validateLoyaltySettingsInput = (input: z.input<typeof LoyaltySettingsInput>): LoyaltySettingsInput =>
  validateInput(LoyaltySettingsInput, input);
export const validateStatementQuery = (input: z.input<typeof StatementQuery>): StatementQuery => validateInput(StatementQuery, input);
