export { createApiClient, type ApiClient, type ApiClientOptions, type ApiOperations } from "./client";
export { ApiClientError, isApiClientError } from "./errors";
export type { ClientMode, RequestFunction } from "./transport";
export { isRefusedInput, RecordValidationError, type ValidationIssue } from "../records/common";
