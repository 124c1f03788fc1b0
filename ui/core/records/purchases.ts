// Suppliers, purchase orders, receipts and payments as the service sends them,
// and the write bodies (strict: unknown members refused before sending).
import { z } from "zod";
import { DecimalAmount, DecimalText, Identifier, PositiveQuantity, positiveAmount, RecordStatus, optionalText } from "./common";

export const PurchaseStatus = z.enum(["draft", "ordered", "partially_received", "received", "cancelled"]);
export type PurchaseStatus = z.infer<typeof PurchaseStatus>;

export const PaymentMethod = z.enum(["cash", "card", "bank_transfer", "other"]);
export type PaymentMethod = z.infer<typeof PaymentMethod>;

export const SupplierSummary = z.object({
  id: Identifier,
  supplierCode: z.string(),
  name: z.string(),
  phone: z.string().nullable(),
  email: z.string().nullable(),
  taxId: z.string().nullable(),
  status: RecordStatus,
  currentBalance: DecimalText,
});
export type SupplierSummary = z.infer<typeof SupplierSummary>;

export const PurchaseSummary = z.object({
  id: Identifier,
  folio: z.string(),
  supplierName: z.string(),
  warehouseName: z.string(),
  createdAt: z.string(),
  status: PurchaseStatus,
  amountDue: DecimalText,
});
export type PurchaseSummary = z.infer<typeof PurchaseSummary>;

export const SupplierMovement = z.object({
  id: Identifier,
  createdAt: z.string(),
  purchaseFolio: z.string(),
  type: z.enum(["charge", "payment"]),
  amount: DecimalText,
  resultingBalance: DecimalText,
});
export type SupplierMovement = z.infer<typeof SupplierMovement>;

export const SupplierDetail = z.object({
  id: Identifier,
  supplierCode: z.string(),
  name: z.string(),
  businessName: z.string().nullable(),
  contactName: z.string().nullable(),
  phone: z.string().nullable(),
  email: z.string().nullable(),
  taxId: z.string().nullable(),
  notes: z.string().nullable(),
  status: RecordStatus,
  creditEnabled: z.boolean(),
  creditLimit: DecimalText,
  paymentTermDays: z.number().int().nullable(),
  currentBalance: DecimalText,
  availableCredit: DecimalText,
  purchases: z.array(PurchaseSummary),
  variants: z.array(
    z.object({ variantId: Identifier, productName: z.string(), variantName: z.string(), supplierSku: z.string().nullable() }),
  ),
  movements: z.array(SupplierMovement),
});
export type SupplierDetail = z.infer<typeof SupplierDetail>;

export const SupplierStatement = z.object({
  supplierId: Identifier,
  currentBalance: DecimalText,
  data: z.array(SupplierMovement),
  nextCursor: z.string().nullable(),
});
export type SupplierStatement = z.infer<typeof SupplierStatement>;

export const SupplierVariant = z.object({
  supplierId: Identifier,
  variantId: Identifier,
  productName: z.string(),
  variantName: z.string(),
  supplierSku: z.string().nullable(),
  lastQuotedCost: DecimalText.nullable(),
  status: z.enum(["active", "inactive"]),
});
export type SupplierVariant = z.infer<typeof SupplierVariant>;

export const PurchaseLine = z.object({
  id: Identifier,
  variantId: Identifier,
  productName: z.string(),
  variantName: z.string(),
  supplierSku: z.string().nullable(),
  code: z.string().nullable(),
  presentationName: z.string().nullable(),
  enteredQuantity: DecimalText,
  quantityOrdered: DecimalText,
  quantityReceived: DecimalText,
  conversionFactor: DecimalText,
  enteredUnitCost: DecimalText,
  unitCost: DecimalText,
  total: DecimalText,
});
export type PurchaseLine = z.infer<typeof PurchaseLine>;

export const PurchaseDetail = z.object({
  id: Identifier,
  folio: z.string(),
  status: PurchaseStatus,
  supplierName: z.string(),
  supplierCode: z.string(),
  warehouseName: z.string(),
  orderedAt: z.string().nullable(),
  createdAt: z.string(),
  createdByName: z.string(),
  note: z.string().nullable(),
  total: DecimalText,
  amountPaid: DecimalText,
  amountDue: DecimalText,
  lines: z.array(PurchaseLine),
  receipts: z.array(
    z.object({ id: Identifier, receivedAt: z.string(), receivedByName: z.string(), lines: z.array(z.object({ quantity: DecimalText })) }),
  ),
  payments: z.array(
    z.object({ id: Identifier, createdAt: z.string(), method: PaymentMethod, amount: DecimalText, performedByName: z.string() }),
  ),
  replayed: z.boolean().optional(),
});
export type PurchaseDetail = z.infer<typeof PurchaseDetail>;

export const VariantCost = z.object({ variantId: Identifier, lastCost: DecimalText, averageCost: DecimalText });
export type VariantCost = z.infer<typeof VariantCost>;

// ---- write bodies ---------------------------------------------------------------

const nullableText = (max: number, message?: string) => z.string().trim().max(max, message).nullable();

export const SupplierInput = z.strictObject({
  name: z.string().trim().min(1, "Escribe el nombre del proveedor.").max(200, "El nombre admite hasta 200 caracteres."),
  businessName: nullableText(240, "La razón social admite hasta 240 caracteres."),
  contactName: nullableText(200, "El contacto admite hasta 200 caracteres."),
  phone: z
    .string()
    .trim()
    .min(3, "El teléfono requiere al menos 3 caracteres.")
    .max(40, "El teléfono admite hasta 40 caracteres.")
    .nullable(),
  email: z.string().trim().max(320).email("Escribe un correo electrónico válido.").nullable(),
  taxId: nullableText(40, "El RFC admite hasta 40 caracteres."),
  notes: nullableText(4000, "Las notas admiten hasta 4000 caracteres."),
  status: RecordStatus.default("active"),
  creditEnabled: z.boolean().default(false),
  creditLimit: DecimalAmount.default("0"),
  paymentTermDays: z.number().int().min(0, "El plazo va de 0 a 3650 días.").max(3650, "El plazo va de 0 a 3650 días.").nullable(),
});
export type SupplierInput = z.input<typeof SupplierInput>;

export const SupplierVariantInput = z.strictObject({
  variantId: Identifier,
  supplierSku: nullableText(160),
  lastQuotedCost: DecimalAmount.nullable(),
  status: z.enum(["active", "inactive"]).default("active"),
});
export type SupplierVariantInput = z.input<typeof SupplierVariantInput>;

export const PurchaseLineInput = z.strictObject({
  variantId: Identifier,
  presentationId: Identifier.nullable(),
  quantity: PositiveQuantity,
  unitCost: DecimalAmount,
  discountAmount: DecimalAmount.default("0"),
  taxAmount: DecimalAmount.default("0"),
});

export const PurchaseInput = z.strictObject({
  operationId: Identifier,
  branchId: Identifier,
  warehouseId: Identifier,
  supplierId: Identifier,
  currency: z
    .string()
    .trim()
    .transform((value) => value.toUpperCase())
    .pipe(z.string().regex(/^[A-Z]{3}$/, "Usa el código de tres letras de la moneda.")),
  note: z.string().trim().min(1, "La nota no puede quedar en blanco.").max(4000, "La nota admite hasta 4000 caracteres.").optional(),
  status: z.enum(["draft", "ordered"]).default("draft"),
  lines: z.array(PurchaseLineInput).min(1, "Agrega al menos un producto.").max(200, "Una compra admite hasta 200 líneas."),
});
export type PurchaseInput = z.input<typeof PurchaseInput>;

export const ReceiptLotInput = z.strictObject({
  lotCode: z
    .string()
    .trim()
    .min(1, "Cada lote requiere código:cantidad y puede incluir :caducidad.")
    .max(160, "El código de lote admite hasta 160 caracteres."),
  expirationDate: z.iso.date("Usa una caducidad AAAA-MM-DD.").nullable().optional(),
  quantity: PositiveQuantity,
});

export const ReceiptInput = z.strictObject({
  operationId: Identifier,
  lines: z
    .array(
      z.strictObject({
        purchaseLineId: Identifier,
        quantity: PositiveQuantity,
        lots: z.array(ReceiptLotInput).min(1).max(100, "Una línea admite hasta 100 lotes.").optional(),
      }),
    )
    .min(1, "Indica al menos una cantidad a recibir.")
    .max(200),
});
export type ReceiptInput = z.input<typeof ReceiptInput>;

export const PaymentInput = z.strictObject({
  operationId: Identifier,
  branchId: Identifier,
  registerId: Identifier.nullable(),
  method: PaymentMethod,
  amount: positiveAmount("El importe debe ser mayor que cero."),
  reference: optionalText(200),
  note: optionalText(1000),
});
export type PaymentInput = z.input<typeof PaymentInput>;

export const StatementQuery = z
  .strictObject({
    from: z.iso.date().optional(),
    to: z.iso.date().optional(),
    limit: z.number().int().min(1).max(200).default(100),
    cursor: z.string().max(1000).optional(),
  })
  .refine((q) => !q.from || !q.to || q.from <= q.to, { message: "El rango de fechas no es válido." });
export type StatementQuery = z.input<typeof StatementQuery>;
