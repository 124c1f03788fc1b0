// Label templates, the variant rows to label and internal codes.
import type { Page } from "../records/common";
import { z } from "zod";
import { asGiven, nonEmpty, org, path, query, reply, verbs, type Transport } from "./transport";
import type { JsonBody } from "./types";

export interface LabelVariantQuery {
  priceListId: string;
  search?: string;
  limit?: number;
  cursor?: string;
  variantIds?: string[];
}

const UncheckedPage = z.object({ data: z.array(z.unknown()), nextCursor: z.string().nullable() });

export function labelOperations(t: Transport) {
  const { get, post, patch } = verbs(t);
  return {
    listLabelTemplates: (organizationId: string): Promise<unknown[]> =>
      get(path`${org(organizationId)}/labels/templates`, reply.dataArrayUnchecked()),
    createLabelTemplate: (organizationId: string, input: JsonBody): Promise<unknown> =>
      post(path`${org(organizationId)}/labels/templates`, reply.dataUnchecked(), asGiven(input)),
    updateLabelTemplate: (organizationId: string, templateId: string, patchBody: JsonBody): Promise<unknown> =>
      patch(path`${org(organizationId)}/labels/templates/${templateId}`, reply.dataUnchecked(), asGiven(patchBody)),
    listLabelVariants: (organizationId: string, lookup: LabelVariantQuery): Promise<Page<unknown>> =>
      get(
        path`${org(organizationId)}/labels/products` +
          query([
            ["priceListId", lookup.priceListId],
            ["search", nonEmpty(lookup.search)],
            ["limit", nonEmpty(lookup.limit)],
            ["cursor", nonEmpty(lookup.cursor)],
            ["variantIds", lookup.variantIds ?? []],
          ]),
        reply.body(UncheckedPage),
      ),
    /** The new code as a label code under `code` (records/labels parses it). */
    generateInternalCode: (organizationId: string, variantId: string): Promise<unknown> =>
      post(path`${org(organizationId)}/variants/${variantId}/internal-code`, reply.bodyUnchecked()),
    reserveInternalCode: (organizationId: string, excludedCodes: string[] = [], count = 1): Promise<unknown> =>
      post(path`${org(organizationId)}/internal-codes`, reply.bodyUnchecked(), asGiven({ excludedCodes, count })),
  };
}
