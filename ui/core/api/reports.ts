// Reports, their exports and the options of a report filter.
import { ReportingOptions } from "../records/misc";
import { nonEmpty, org, path, query, reply, verbs, type Transport } from "./transport";
import type { Filter } from "./types";

export interface ReportingOptionsRequest {
  dimension: string;
  search?: string;
  branchId?: string;
}

/** Every member that is neither null nor empty text; the `?` is always written. */
function reportQuery(filter: Filter): string {
  return query(Object.entries(filter).map(([name, value]) => [name, value === null || value === "" ? undefined : value]));
}

export function reportOperations(t: Transport) {
  const { get } = verbs(t);
  return {
    getReport: (organizationId: string, report: string, filter: Filter = {}): Promise<unknown> =>
      get(path`${org(organizationId)}/reports/${report}` + reportQuery(filter), reply.bodyUnchecked()),
    exportReport: (organizationId: string, report: string, filter: Filter = {}): Promise<Blob> =>
      get(path`${org(organizationId)}/reports/${report}/export` + reportQuery(filter), reply.file()),
    getReportingOptions: (organizationId: string, request: ReportingOptionsRequest): Promise<ReportingOptions> =>
      get(
        path`${org(organizationId)}/reports/options` +
          query([
            ["dimension", request.dimension],
            ["search", nonEmpty(request.search)],
            ["branchId", nonEmpty(request.branchId)],
          ]),
        reply.body(ReportingOptions),
      ),
  };
}
