// The reads the reports screen makes, as plain functions over the API client.
import type { ReportingOptions } from "../../core/records/misc";
import { parseReportResponse, type ReportId, type ReportResponse } from "../../core/records/reports";
import type { ReportParams } from "./reportQuery";

export interface ReportsClient {
  getReport: (organizationId: string, report: string, filter?: ReportParams) => Promise<unknown>;
  exportReport: (organizationId: string, report: string, filter?: ReportParams) => Promise<Blob>;
  getReportingOptions: (
    organizationId: string,
    request: { dimension: string; search?: string; branchId?: string },
  ) => Promise<ReportingOptions>;
}

export async function loadReport(
  client: ReportsClient,
  organizationId: string,
  report: ReportId,
  params: ReportParams,
): Promise<ReportResponse> {
  return parseReportResponse(await client.getReport(organizationId, report, params));
}

/** A dashboard panel's report: its failure only leaves the panel without data. */
export async function loadPanel(
  client: ReportsClient,
  organizationId: string,
  report: ReportId,
  params: ReportParams,
): Promise<ReportResponse | null> {
  try {
    return await loadReport(client, organizationId, report, params);
  } catch {
    return null;
  }
}
