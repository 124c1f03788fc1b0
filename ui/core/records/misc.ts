// Small reply and request shapes fixed by the API table itself rather than by
// an area's records: reporting options, internal codes, the invoice request.
import { z } from "zod";
import { Identifier, parseRecord, validateInput } from "./common";

export const ReportingOptions = z.strictObject({
  data: z.array(z.strictObject({ id: z.string(), label: z.string() })).max(50),
  hasMore: z.boolean(),
});
export type ReportingOptions = z.infer<typeof ReportingOptions>;

export const InternalCode = z.object({ code: z.string() });
export type InternalCode = z.infer<typeof InternalCode>;

/** Body of `issueFiscalDocument`: exactly these two identifiers. */
export const IssueFiscalDocumentInput = z.strictObject({ saleId: Identifier, idempotencyKey: Identifier });
export type IssueFiscalDocumentInput = z.infer<typeof IssueFiscalDocumentInput>;

export const parseReportingOptions = (value: unknown): ReportingOptions => parseRecord(ReportingOptions, value);
export const parseInternalCode = (value: unknown): InternalCode => parseRecord(InternalCode, value);
export const validateIssueFiscalDocumentInput = (input: IssueFiscalDocumentInput): IssueFiscalDocumentInput =>
  validateInput(IssueFiscalDocumentInput, input);
