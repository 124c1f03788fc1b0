// Shared record forms of the API and the two ways of checking a value against
// a record: `parseRecord` for replies and `validateInput` for bodies, which
// yields the normal form that is sent.
import { z } from "zod";

// Messages of the generic checks (missing member, wrong type) in Spanish.
z.config(z.locales.es());

export interface ValidationIssue {
  /** Member path such as `memberships.0.organization.id`; empty for the value itself. */
  path: string;
  message: string;
}

/**
 * A reply or an input that does not match its record. Never an `ApiClientError`.
 * `source` tells a refused input (nothing was sent) from a reply that came back
 * malformed (the request may have taken effect): the offline engine treats them
 * differently.
 */
export class RecordValidationError extends Error {
  override readonly name = "RecordValidationError";
  readonly issues: ValidationIssue[];
  readonly source: "input" | "reply";

  constructor(source: "input" | "reply", issues: ValidationIssue[]) {
    super(issues.map((issue) => (issue.path ? `${issue.path}: ${issue.message}` : issue.message)).join("\n"));
    this.source = source;
    this.issues = issues;
  }

  static fromZod(source: "input" | "reply", error: z.ZodError): RecordValidationError {
    return new RecordValidationError(
      source,
      error.issues.map((issue) => ({ path: issue.path.map(String).join("."), message: issue.message })),
    );
  }
}

/** True for an input refused before sending: the request never reached the service. */
export function isRefusedInput(error: unknown): error is RecordValidationError {
  return error instanceof RecordValidationError && error.source === "input";
}

function check<S extends z.ZodType>(source: "input" | "reply", schema: S, value: unknown): z.output<S> {
  const result = schema.safeParse(value);
  if (!result.success) throw RecordValidationError.fromZod(source, result.error);
  return result.data;
}

/** Checks a reply against its record; unknown members are dropped (or refused by strict records). */
export function parseRecord<S extends z.ZodType>(schema: S, value: unknown): z.output<S> {
  return check("reply", schema, value);
}

/** Checks an input and returns its normal form (trimmed, defaults filled, unknown members dropped). */
export function validateInput<S extends z.ZodType>(schema: S, value: z.input<S>): z.output<S> {
  return check("input", schema, value);
}

// ---- common forms ----------------------------------------------------------

const UUID_PATTERN = /^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}$/;

export const Identifier = z.string().regex(UUID_PATTERN, "Usa un identificador UUID válido.");
export const Timestamp = z.iso.datetime("Usa una fecha y hora ISO 8601 en UTC (sufijo Z).");
export const DateText = z.iso.date("Usa una fecha AAAA-MM-DD.");
export const RecordStatus = z.enum(["active", "inactive", "archived"]);
export type RecordStatus = z.infer<typeof RecordStatus>;

/** Decimal text as the service writes it in replies (amounts, quantities, rates; may be signed). */
export const DecimalText = z.string().regex(/^-?\d+(?:\.\d+)?$/, "Se esperaba un número decimal en texto.");

export const Integer = z.number().int();
export const NonNegativeInteger = z.number().int().min(0);
export const PositiveInteger = z.number().int().positive();

export const Page = <T extends z.ZodType>(row: T) => z.object({ data: z.array(row), nextCursor: z.string().nullable() });
export interface Page<T> {
  data: T[];
  nextCursor: string | null;
}

export const QuoteFingerprint = z.string().regex(/^[0-9a-f]{64}$/, "Usa una huella de cotización de 64 dígitos hexadecimales.");

// ---- decimal input forms ---------------------------------------------------

const AMOUNT_PATTERN = /^\d{1,14}(?:\.\d{1,4})?$/;
const FACTOR_PATTERN = /^\d{1,12}(?:\.\d{1,6})?$/;
const ONLY_ZEROS = /^0+(?:\.0+)?$/;

/** Trimmed text matching `pattern`; when `positive` is given, zero values fail with that message. */
function decimalInput(pattern: RegExp, patternMessage: string, positiveMessage?: string) {
  return z
    .string()
    .trim()
    .superRefine((value, ctx) => {
      if (!pattern.test(value)) ctx.addIssue({ code: "custom", message: patternMessage });
      else if (positiveMessage !== undefined && ONLY_ZEROS.test(value)) ctx.addIssue({ code: "custom", message: positiveMessage });
    });
}

export const DecimalAmount = decimalInput(AMOUNT_PATTERN, "Usa un importe decimal no negativo con máximo 4 decimales.");
export const PositiveQuantity = decimalInput(
  AMOUNT_PATTERN,
  "Usa una cantidad positiva con máximo 4 decimales.",
  "La cantidad debe ser mayor que cero.",
);
export const NonNegativeQuantity = decimalInput(AMOUNT_PATTERN, "Usa una cantidad no negativa con máximo 4 decimales.");
export const ConversionFactor = decimalInput(
  FACTOR_PATTERN,
  "Usa un factor positivo con máximo 6 decimales.",
  "El factor debe ser mayor que cero.",
);

/** A `DecimalAmount` that must also be above zero; each area words the zero case its own way. */
export const positiveAmount = (zeroMessage: string) =>
  decimalInput(AMOUNT_PATTERN, "Usa un importe decimal no negativo con máximo 4 decimales.", zeroMessage);

/**
 * Optional free text that is trimmed and left out when blank (notes, references):
 * the service receives either meaningful text or nothing.
 */
export const optionalText = (max: number) =>
  z
    .string()
    .trim()
    .max(max)
    .optional()
    .transform((value) => (value === "" ? undefined : value));
